#include "app/App.h"

#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
// On a real display the system's D-Bus library keeps a buffer to the end of
// the program; it is not the program's to free, and a leak check of a
// sanitizer build would otherwise end every run with status 1.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
    App::BeforeApplication();
    App app(argc, argv);
    // Start-up runs inside the event loop, so a fatal error can end it.
    QTimer::singleShot(0, &app, &App::Event_Open);
    app.exec();
    // The program ends with status 0 in every case.
    return 0;
}
