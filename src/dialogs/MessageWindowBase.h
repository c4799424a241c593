#pragma once

#include "dialogs/DialogWindow.h"

#include <QRect>

class QLabel;
class QPushButton;

// The one design of the small message windows: a multi-line label and one
// default push button in the bottom right corner, nothing else. A message
// taller than the label makes the window taller, within the screen, so no
// line of it (a list of drug names, say) is cut off below.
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
    // Shows the message, the window as tall as it needs.
    void SetMessage(const QString& message);
    virtual void ButtonAction() = 0;

private:
    const Design design_;
    QPushButton* button_;
    QLabel* message_;
};
