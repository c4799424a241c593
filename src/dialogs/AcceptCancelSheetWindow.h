#pragma once

#include "dialogs/DialogWindow.h"

class QLabel;

// A yes-or-no question. Cancel is both the default and the cancel button, so
// Return and Escape both refuse; only a press of OK accepts.
class AcceptCancelSheetWindow : public DialogWindow {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit AcceptCancelSheetWindow(const Services& services);
    static AcceptCancelSheetWindow* Instance() { return SingleInstance<AcceptCancelSheetWindow>::Instance(); }
    static AcceptCancelSheetWindow* Existing() { return SingleInstance<AcceptCancelSheetWindow>::Existing(); }

    QPushButton* OK() const { return ok_; }
    QLabel* Message() const { return message_; }
    QPushButton* Cancel() const { return cancel_; }

    void ShowMessage(const QString& message);
    // An empty caption keeps the button's own.
    void ShowMessage(const QString& message, const QString& cancelCaption, const QString& okCaption);

private:
    void OK_Action();
    void Cancel_Action();

    QPushButton* ok_;
    QLabel* message_;
    QPushButton* cancel_;
};
