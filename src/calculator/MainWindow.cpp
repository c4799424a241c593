#include "calculator/MainWindow.h"

#include "app/App.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<MainWindow>& Slot()
{
    static QPointer<MainWindow> slot;
    return slot;
}
}  // namespace

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tavrin"));
    resize(800, 600);
}

MainWindow* MainWindow::Instance()
{
    if (!Slot()) Slot() = new MainWindow();
    return Slot().data();
}

MainWindow* MainWindow::Existing()
{
    return Slot().data();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    Event_Close();
}

void MainWindow::Event_Close()
{
    App::Instance().ShutDown();
}
