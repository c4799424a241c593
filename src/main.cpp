#include "app/App.h"

#include <QTimer>

int main(int argc, char** argv)
{
    App app(argc, argv);
    // Start-up runs inside the event loop, so a fatal error can end it.
    QTimer::singleShot(0, &app, &App::Event_Open);
    app.exec();
    // The program ends with status 0 in every case.
    return 0;
}
