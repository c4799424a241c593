#include "calculator/MainWindow.h"

#include "app/App.h"
#include "app/Menu.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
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
    auto* central = new QWidget(this);
    setCentralWidget(central);
    combinationGroupBox_ = new QGroupBox(central);
    combinationGroupBox_->hide();
    for (int row = 0; row < 8; ++row) {
        auto* popup = new QComboBox(central);
        popup->addItem(QStringLiteral("<Select Drug>"));
        popup->hide();
        drugPopups_.append(popup);
    }
    Menu::Instance().InstallIn(menuBar());
    AddMenuHandlers();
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

void MainWindow::AddMenuHandlers()
{
    Menu::Instance().BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool MainWindow::FileCloseWindow_Action()
{
    close();
    return true;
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
