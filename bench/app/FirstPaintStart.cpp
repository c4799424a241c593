// The program started as main() starts it, ending the process once its main
// window has first painted: the start as the user waits for it, timed from
// outside (wall time and peak memory of the whole process) beside
// tavrin_bare_window. With --drug-library, Manage All Drugs is chosen after
// that paint and the process ends once the drug library has first painted.
//
// Its data folder must be ready (tavrin_bench_data), or the agreement, not
// the main window, is what paints first; the process then ends with status 1
// after half a minute.
#include "app/App.h"
#include "calculator/MainWindow.h"
#include "library/ManageDrugsWindow.h"
#include "support/PaintThenEnd.h"

#include <QTimer>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    const bool library = argc > 1 && std::strcmp(argv[1], "--drug-library") == 0;
    App::BeforeApplication();
    App app(argc, argv);
    QTimer::singleShot(0, &app, &App::Event_Open);

    std::unique_ptr<PaintThenEnd> libraryPaint;
    const PaintThenEnd mainPaint([](const QWidget& window) { return qobject_cast<const MainWindow*>(&window); }, [&] {
        if (!library) PaintThenEnd::EndProcess(0);
        libraryPaint = std::make_unique<PaintThenEnd>(
            [](const QWidget& window) { return qobject_cast<const ManageDrugsWindow*>(&window); },
            [] { PaintThenEnd::EndProcess(0); });
        MainWindow::Existing()->DoMenuDrugManageAllDrugs();
    });
    PaintThenEnd::EndAfter(30000);
    app.exec();
    return 1;
}
