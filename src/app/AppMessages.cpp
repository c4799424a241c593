/*
 * Puts messages and questions in front of the user and turns the replies into plain values.
 * Message and question windows are made, filled and shown inside functions handed to
 * RunOnUserInterfaceThread, so a caller on another thread waits until the function is done.
 * Questions go through AskWindow, which shows a single-instance window, reads its answer and
 * closes it, or gives back a refused value when nothing was answered. Answers of several parts
 * travel as a QVariantList with the accepted flag first; AskNameAndInfo and AskToPick unpack them
 * by position.
 */
#include "app/App.h"

#include "widgets/BusyCursor.h"
#include "calculator/MainWindow.h"
#include "dialogs/AcceptCancelSheetWindow.h"
#include "dialogs/GetInputSheetWindow.h"
#include "dialogs/GetNameInfoSheetWindow.h"
#include "dialogs/GetPasswordSheetWindow.h"
#include "dialogs/GetPasswordWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/MessageSheetWindow.h"
#include "dialogs/MessageWindow.h"
#include "dialogs/ModalMessageWindow.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"

#include <QMessageBox>
#include <QThread>

// App's message and question methods, and the two ways a window is run for
// them: on the user-interface thread, and modally under the dialog responder.

void App::ShowMessage(const QString& message)
{
    // A new window for each message, shown without waiting: the call returns while the message is
    // still on screen, and several can stand side by side.
    RunOnUserInterfaceThread([&] {
        auto* window = WindowRegistry<MessageWindow>::New();
        window->ShowMessage(message);
        window->show();
    });
}

void App::ShowMessage(const QString& message, const QString& title)
{
    RunOnUserInterfaceThread([&] {
        auto* window = WindowRegistry<MessageWindow>::New();
        window->setWindowTitle(title);
        window->ShowMessage(message);
        window->show();
    });
}

void App::ShowModalMessage(const QString& message)
{
    RunOnUserInterfaceThread([&] { ModalMessageWindow::ShowInTurn(message, *this); });
}

void App::ShowSheetMessage(const QString& message)
{
    // ShowModal runs inside the function, so a caller on another thread stays blocked until it
    // returns.
    RunOnUserInterfaceThread([&] {
        auto* sheet = WindowRegistry<MessageSheetWindow>::New();
        sheet->ShowMessage(message);
        sheet->ShowModal();
    });
}

void App::ShowSheetMessageOverWindow(const QString& message)
{
    bool windowOpen = false;
    // Hidden windows exist among the top-level widgets too, so only a visible one counts. With
    // none, the main window is shown before the sheet.
    for (QWidget* window : QApplication::topLevelWidgets()) windowOpen = windowOpen || window->isVisible();
    if (!windowOpen) MainWindow::Instance()->show();
    ShowSheetMessage(message);
}

void App::ShowAlert(const QString& message)
{
    RunOnUserInterfaceThread([&] {
        QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok);
        RunModal(box);
    });
}

void App::FatalDatabaseError(const QString& message)
{
    FatalErrorShutDown(message, QString());
}

void App::DatabaseNotice(const QString& message)
{
    ShowMessage(message);
}

void App::DatabaseRebuilt(const QString& message)
{
    // Ending already: nobody is left to read it.
    if (shuttingDown_) return;
    ShowSheetMessageOverWindow(message);
}

// The caller owns the busy cursor and ends the wait by letting the pointer go.
std::unique_ptr<WaitIndicator::Hold> App::ShowWait() const
{
    return std::make_unique<BusyCursor>();
}

namespace {
// One request on a single-instance window, in the order the callers rely on:
// show it, read the answer from the hidden window, close it, so the next
// request starts on a new window. A window still waiting for an earlier
// request is left alone and this one gets the refused answer.
template <class Window, class Result>
Result AskWindow(const std::function<void(Window&)>& show, const std::function<Result(Window&)>& read,
                 const Result& refused)
{
    // Every early return below leaves this value, so a question that could not be asked looks to
    // the caller like one the user declined.
    Result result = refused;
    App::Instance().RunOnUserInterfaceThread([&] {
        if (Window* busy = Window::Existing(); busy && busy->IsShowingModal()) return;
        // show has to come back only once the user has answered, since the answer is read straight
        // after it.
        show(*Window::Instance());
        // Closed under the request by someone else: that is no answer.
        Window* answered = Window::Existing();
        if (!answered) return;
        // Read before the close: the answer lives in the window's own fields.
        result = read(*answered);
        answered->CloseWindow();
    });
    return result;
}

// Any mode but 0 counts as accepted here. Cancelling gives an empty string, so a caller cannot
// tell it from an accepted empty text.
template <class Window>
QString AskText(const std::function<void(Window&)>& show)
{
    return AskWindow<Window, QString>(
        show, [](Window& window) { return window.mode != 0 ? window.data : QString(); }, QString());
}

// The selected ID is passed on even when the mode is not 1, so the flag in front must be checked
// before the ID is used.
QVariantList AskChoice(const std::function<void(OpenByNameInfoWindow&)>& show)
{
    return AskWindow<OpenByNameInfoWindow, QVariantList>(
        show, [](OpenByNameInfoWindow& window) { return QVariantList{window.mode == 1, window.SelectedChoiceID}; },
        QVariantList{false, QString()});
}
}  // namespace

void App::ShowLargeMessage(const QString& title, const QString& information, const QString& message)
{
    ShowLargeMessage(title, information, message, 0, 0);
}

void App::ShowLargeMessage(const QString& title, const QString& information, const QString& message,
                           std::int32_t width, std::int32_t height)
{
    RunOnUserInterfaceThread([&] {
        auto* window = WindowRegistry<LargeMessageWindow>::New();
        window->initialize(title, information, message);
        // A width or height of 0 leaves that side as the window has it. On a 400 by 300 window,
        // 600 and 0 give 600 by 300; with both set, the second resize reads the width the first
        // one just gave.
        if (width != 0) window->resize(width, window->height());
        if (height != 0) window->resize(window->width(), height);
        window->show();
    });
}

void App::ShowNotDoneYet()
{
    ShowSheetMessage(QStringLiteral("Not done yet"));
}

bool App::GetAcceptCancelSheetMessage(const QString& message, const QString& cancelCaption,
                                      const QString& acceptCaption)
{
    return AskWindow<AcceptCancelSheetWindow, bool>(
        [&](AcceptCancelSheetWindow& sheet) { sheet.ShowMessage(message, cancelCaption, acceptCaption); },
        [](AcceptCancelSheetWindow& sheet) { return sheet.mode == 1; }, false);
}

bool App::GetAcceptCancelSheetMessage(const QString& message)
{
    return GetAcceptCancelSheetMessage(message, QString(), QString());
}

// The second question comes only after a Yes to the first, and can use the same sheet class
// because AskWindow has closed the first sheet by then. True needs two acceptances.
bool App::GetDoubleConfirm(const QString& message, const QString& cancelCaption, const QString& acceptCaption)
{
    if (!GetAcceptCancelSheetMessage(message, cancelCaption, acceptCaption)) return false;
    return GetAcceptCancelSheetMessage(QStringLiteral("Are you absolutely sure?"), cancelCaption, acceptCaption);
}

QString App::GetInputSheetMessage(const QString& message, const QString& initialText)
{
    return AskText<GetInputSheetWindow>([&](GetInputSheetWindow& sheet) { sheet.ShowMessage(message, initialText); });
}

QString App::GetPasswordMessage(const QString& message)
{
    return AskText<GetPasswordWindow>([&](GetPasswordWindow& window) { window.ShowMessage(message); });
}

QString App::GetPasswordSheetMessage(const QString& message, const QString& initialText)
{
    return AskText<GetPasswordSheetWindow>(
        [&](GetPasswordSheetWindow& sheet) { sheet.ShowMessage(message, initialText); });
}

QVariantList App::GetNameInfoSheetMessage(const QString& message, const QString& name, const QString& info)
{
    return AskWindow<GetNameInfoSheetWindow, QVariantList>(
        [&](GetNameInfoSheetWindow& sheet) { sheet.GetNameInfo(message, name, info); },
        [](GetNameInfoSheetWindow& sheet) {
            // Name and info come back as they stand in the sheet even when it was cancelled; only
            // the first element tells whether to use them.
            return QVariantList{sheet.mode == 1, sheet.nameStr, sheet.InfoStr};
        },
        QVariantList{false, QString(), QString()});
}

QVariantList App::GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices)
{
    return AskChoice([&](OpenByNameInfoWindow& window) { window.GetChoice(message, choices); });
}

QVariantList App::GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices,
                                            const QString& actionCaption)
{
    return AskChoice([&](OpenByNameInfoWindow& window) { window.GetChoice(message, choices, actionCaption); });
}

NameInfoAnswer App::AskNameAndInfo(const QString& message, const QString& name, const QString& info)
{
    const QVariantList answer = GetNameInfoSheetMessage(message, name, info);
    // The positions must match the list built in GetNameInfoSheetMessage. value() gives an invalid
    // variant past the end, which reads as false or an empty string.
    return {answer.value(0).toBool(), answer.value(1).toString(), answer.value(2).toString()};
}

PickAnswer App::AskToPick(const QString& message, const RecordsByID& choices, const QString& actionCaption)
{
    const QVariantList answer = GetByNameInfoSheetMessage(message, choices, actionCaption);
    return {answer.value(0).toBool(), answer.value(1).toString()};
}

int App::RunModal(QDialog& window)
{
    // The responder is told before exec, which does not return until the dialog is finished.
    responder_->ModalShown(window);
    return window.exec();
}

void App::RunOnUserInterfaceThread(const std::function<void()>& function)
{
    // Run in place when already on App's own thread: a blocking queued call to the same thread
    // would wait for itself forever.
    if (QThread::currentThread() == thread()) {
        function();
        return;
    }
    // Blocking is what lets callers capture their locals by reference: those stay alive until the
    // function has run. App's thread must be processing events, or the caller never wakes.
    QMetaObject::invokeMethod(this, [&function] { function(); }, Qt::BlockingQueuedConnection);
}
