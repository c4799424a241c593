#pragma once

#include <QString>
#include <functional>
#include <vector>

class App;
class QWidget;
class ScriptedDialogResponder;

// Every top-level window and dialog the program shows once its settings and
// database are open and the main window is up, each opened the way the
// program opens it. (The agreement window at start-up comes before the main
// window and is started as start-up starts it.)
struct ProgramWindow {
    enum class Kind {
        // Shown, and its opener goes on.
        Shown,
        // Modal: its caller waits for its answer; the dialog responder sees it.
        Answered,
        // The system's file dialog, which runs its own loop unseen by the responder.
        OwnLoop,
    };

    const char* Name = "";
    Kind Shows = Kind::Shown;
    // Opens it; for a window its caller waits on, returns once it is answered,
    // with the answer the caller got, as text ("false" for a refused question).
    std::function<QString(App&)> Open;
    // The window once open (Shown only).
    std::function<QWidget*()> Find;
    // It handles File > Close Window (Ctrl+W) itself.
    bool BindsCloseWindow = false;
    // The answer its caller gets when the window ends with its cancel answer.
    QString CancelAnswer;
    // Puts the window where its text controls take typing (a library form on
    // a new record, the preferences' provider page), answering what it asks.
    std::function<void(QWidget&, ScriptedDialogResponder&)> Prepare;
    // The text controls the user can type into once prepared, by name.
    std::vector<const char*> TextControls;
    // Closes it as the user would (Shown only; none: its close box).
    std::function<void(QWidget&)> Dismiss;
};

const std::vector<ProgramWindow>& ProgramWindows();
// The row of that name; throws when there is none.
const ProgramWindow& ProgramWindowNamed(const QString& name);
