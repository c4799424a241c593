/*
 * Asks for one line of text in a modal dialog of fixed size and leaves the answer in two places:
 * the text in data, the choice in mode. The constructor builds and wires the controls once; each
 * ShowMessage call then only sets texts and runs the dialog. OK hides it with 1 and Cancel with 0,
 * so a caller reads data only after a 1.
 */
#include "dialogs/TextRequestWindowBase.h"

#include <QLabel>
#include <QLineEdit>

TextRequestWindowBase::TextRequestWindowBase(ModalLoop& loop, const QString& title, bool masked)
    : DialogWindow(loop)
{
    ApplyFixedFrame(title, 360, 112);
    ok_ = AddButton(QStringLiteral("OK"), QStringLiteral("OK"), QRect(280, 72, 60, 20), true);
    cancel_ = AddButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), QRect(20, 72, 60, 20));
    message_ = AddLabel(QStringLiteral("Message"), QStringLiteral("Label:"), QRect(20, 14, 320, 20));
    dataField_ = AddField(QStringLiteral("DataField"), QRect(20, 38, 320, 22));
    // Password mode changes only what is drawn: text() still returns the typed characters, so data
    // receives them unmasked.
    if (masked) dataField_->setEchoMode(QLineEdit::Password);
    SetCancelButton(cancel_);
    setTabOrder(dataField_, cancel_);
    setTabOrder(cancel_, ok_);
    connect(ok_, &QPushButton::clicked, this, &TextRequestWindowBase::OK_Action);
    connect(cancel_, &QPushButton::clicked, this, &TextRequestWindowBase::Cancel_Action);
    connect(dataField_, &QLineEdit::textChanged, this, &TextRequestWindowBase::DataField_TextChange);
    dataField_->setFocus();
    mode = 0;
}

void TextRequestWindowBase::ShowMessage(const QString& message)
{
    message_->setText(message);
    ShowModal();
}

void TextRequestWindowBase::ShowMessage(const QString& message, const QString& initialText)
{
    // Must precede ShowModal: where this changes the field, textChanged copies the text to data
    // before the user can press OK.
    dataField_->setText(initialText);
    ShowMessage(message);
}

void TextRequestWindowBase::OK_Action()
{
    HideWithMode(1);
}

void TextRequestWindowBase::Cancel_Action()
{
    HideWithMode(0);
}

void TextRequestWindowBase::DataField_TextChange()
{
    data = dataField_->text();
}
