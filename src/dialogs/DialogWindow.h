#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>


// Common ground of the program's dialog windows: the `mode` answer, a cancel
// button that Escape and the close box press (none: both do nothing), and a
// close that ends the window without deleting it under a running caller.
class DialogWindow : public QDialog {
    Q_OBJECT

public:
    explicit DialogWindow(QWidget* parent = nullptr);

    // 0 from the opening and after the cancel button, 1 after the accept button.
    std::int32_t mode = 0;

    // Ends any modal show and releases the window once control returns to
    // the event loop.
    void CloseWindow();
    bool IsClosed() const { return closed_; }

    // Runs the window modally through the application (the dialog responder
    // sees it first); returns when the window is hidden or closed.
    int ShowModal();

    void reject() override;

protected:
    void SetCancelButton(QPushButton* button) { cancelButton_ = button; }
    // Design settings of a fixed-size window without a close box.
    void ApplyFixedFrame(const QString& title, int width, int height);

private:
    QPointer<QPushButton> cancelButton_;
    bool closed_ = false;
};

// One instance per window class, made on first use and again after a close.
template <class Window>
class SingleInstance {
public:
    static Window* Instance()
    {
        QPointer<Window>& slot = Slot();
        if (!slot || slot->IsClosed()) slot = new Window();
        return slot.data();
    }
    static Window* Existing()
    {
        QPointer<Window>& slot = Slot();
        return slot && !slot->IsClosed() ? slot.data() : nullptr;
    }

private:
    static QPointer<Window>& Slot()
    {
        static QPointer<Window> slot;
        return slot;
    }
};
