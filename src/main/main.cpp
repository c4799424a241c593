#include "app/App.h"
#include "base/FileTypes.h"

#include <QTimer>

int main(int argc, char** argv)
{
    App::IgnoreFileSizeSignal();
    // The record-file type exists before App, as every file dialog needs it.
    FileTypes::Initialize();
    App app(argc, argv);
    // Start-up runs inside the event loop, so a fatal error can end it.
    QTimer::singleShot(0, &app, &App::Event_Open);
    app.exec();
    // The program ends with status 0 in every case.
    return 0;
}
