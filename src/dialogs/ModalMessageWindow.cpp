#include "dialogs/ModalMessageWindow.h"

#include "data/ProgramLifetime.h"

#include <QEventLoop>
#include <list>
#include <memory>

namespace {
struct Notice {
    QString Message;
    bool Done = false;
};

// Notices waiting for the window, first come first shown. Only the
// user-interface thread touches it.
std::list<std::shared_ptr<Notice>>& Waiting()
{
    static std::list<std::shared_ptr<Notice>> waiting;
    return waiting;
}
}  // namespace

ModalMessageWindow::ModalMessageWindow(const Services& services)
    : MessageWindowBase(services.Loop, NoticeDesign(QStringLiteral(""), QStringLiteral("OK"), QStringLiteral("OK")))
{
}

void ModalMessageWindow::ShowMessage(const QString& message)
{
    SetMessage(message);
    ShowModal();
}

void ModalMessageWindow::ButtonAction()
{
    CloseWindow();
}

void ModalMessageWindow::ShowInTurn(const QString& message, const ProgramLifetime& lifetime)
{
    auto mine = std::make_shared<Notice>(Notice{message});
    Waiting().push_back(mine);
    // Whoever gets control while no notice is up shows the oldest waiting
    // one, so the order holds even though the waiting callers are nested in
    // each other's loops; each caller returns once its own notice is done.
    while (!mine->Done) {
        if (lifetime.IsShuttingDown()) {
            Waiting().clear();
            return;
        }
        ModalMessageWindow* showing = Existing();
        if (showing && showing->IsShowingModal()) {
            QEventLoop wait;
            connect(showing, &QDialog::finished, &wait, &QEventLoop::quit);
            connect(showing, &QObject::destroyed, &wait, &QEventLoop::quit);
            wait.exec();
            continue;
        }
        std::shared_ptr<Notice> next = Waiting().front();
        Waiting().pop_front();
        Instance()->ShowMessage(next->Message);
        next->Done = true;
    }
}
