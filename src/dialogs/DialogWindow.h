#pragma once

#include "dialogs/WindowRegistry.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <cstdint>
#include <functional>

class ModalLoop;
class QLabel;
class QLineEdit;

// Common ground of the program's dialog windows: the `mode` answer, buttons
// that only hide the window, a cancel button that Escape presses (none: Escape
// does nothing), a close that ends the window without deleting it under a
// running caller, and the design helpers that place controls at their pixels.
class DialogWindow : public QDialog {
    Q_OBJECT

public:
    // What a window that needs only its modal loop is made with.
    struct LoopOnly {
        ModalLoop& Loop;
    };

    // Its modal shows run through the loop.
    explicit DialogWindow(ModalLoop& loop, QWidget* parent = nullptr);

    // 0 from the opening and after the cancel button, 1 after the accept button.
    std::int32_t mode = 0;

    // Ends any modal show and releases the window once control returns to
    // the event loop.
    void CloseWindow();
    bool IsClosed() const { return closed_; }

    // Runs the window modally through the application (the dialog responder
    // sees it first); returns when the window is hidden or closed. A window
    // that is already running modally is not run a second time: the call
    // returns -1 at once and the running show goes on untouched.
    int ShowModal();

    // The font of the windows' designs: text sizes are pixels, as the windows
    // were laid out for.
    static QFont DesignFont(int size = 10);
    bool IsShowingModal() const { return showingModal_; }

    void reject() override;

protected:
    // What the buttons of a question window do: set the answer and hide the
    // window, which ends its modal show. The window stays to be read.
    void HideWithMode(std::int32_t answer);

    void SetCancelButton(QPushButton* button) { cancelButton_ = button; }
    // Design settings of a fixed-size window without a close box; a close
    // asked for by the window manager is refused.
    void ApplyFixedFrame(const QString& title, int width, int height);
    // A window without a close box: its own buttons are the only ways out.
    void RefuseWindowManagerClose() { hasCloseBox_ = false; }
    // Called by CloseWindow before the window goes: let go of what the
    // request lent the window.
    virtual void Released() {}

    void closeEvent(QCloseEvent* event) override;

    // Controls in the design font (text size 10 unless given) at their place.
    // Buttons never become the default by taking the focus: Return presses
    // only the button made default here.
    QPushButton* AddButton(const QString& name, const QString& caption, const QRect& rect, bool isDefault = false);
    QLabel* AddLabel(const QString& name, const QString& text, const QRect& rect);
    QLineEdit* AddField(const QString& name, const QRect& rect);

private:
    ModalLoop& loop_;
    QPointer<QPushButton> cancelButton_;
    bool closed_ = false;
    bool showingModal_ = false;
    bool hasCloseBox_ = true;
};

// One instance per window class, made on first use and again after a close,
// with the services the application registered for the class: a window is
// handed what it uses and looks nothing up.
template <class Window>
class SingleInstance {
public:
    static Window* Instance()
    {
        QPointer<Window>& slot = Slot();
        if (!slot || slot->IsClosed()) slot = Make();
        return slot.data();
    }
    static Window* Existing()
    {
        QPointer<Window>& slot = Slot();
        return slot && !slot->IsClosed() ? slot.data() : nullptr;
    }
    // What Instance() makes the window with from now on, and what is done
    // with each window it makes (the application connects to its signals).
    template <class Services>
    static void Register(const Services& services, std::function<void(Window&)> made = {})
    {
        WindowRegistry<Window>::Register(services);
        Made() = std::move(made);
    }

private:
    static Window* Make()
    {
        Window* window = nullptr;
        if constexpr (requires { typename Window::Services; }) {
            window = WindowRegistry<Window>::New();
        } else {
            window = new Window();
        }
        if (Made()) Made()(*window);
        return window;
    }
    static std::function<void(Window&)>& Made()
    {
        static std::function<void(Window&)> made;
        return made;
    }
    static QPointer<Window>& Slot()
    {
        static QPointer<Window> slot;
        return slot;
    }
};
