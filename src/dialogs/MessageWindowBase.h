#pragma once

#include "dialogs/DialogWindow.h"

#include <QRect>

class QLabel;
class QPushButton;

// The one design of the small message windows: a multi-line label and one
// default push button in the bottom right corner, nothing else.
class MessageWindowBase : public DialogWindow {
    Q_OBJECT

public:
    struct Design {
        QString Title;
        QSize Size;
        QString ButtonName;
        QString ButtonCaption;
        QRect ButtonRect;
        QRect MessageRect;
    };

    MessageWindowBase(ModalLoop& loop, const Design& design);
    // The 360 by 132 notice shared by the message, modal and fatal windows.
    static Design NoticeDesign(const QString& title, const QString& buttonName, const QString& caption);

    QLabel* Message() const { return message_; }

protected:
    QPushButton* Button() const { return button_; }
    virtual void ButtonAction() = 0;

private:
    QPushButton* button_;
    QLabel* message_;
};
