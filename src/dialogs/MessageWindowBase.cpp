#include "dialogs/MessageWindowBase.h"

#include <QLabel>
#include <QPushButton>

MessageWindowBase::MessageWindowBase(ModalLoop& loop, const Design& design) : DialogWindow(loop)
{
    ApplyFixedFrame(design.Title, design.Size.width(), design.Size.height());

    button_ = AddButton(design.ButtonName, design.ButtonCaption, design.ButtonRect, true);
    connect(button_, &QPushButton::clicked, this, [this] { ButtonAction(); });

    message_ = AddLabel(QStringLiteral("Message"), QStringLiteral("Label:"), design.MessageRect);
    message_->setAutoFillBackground(true);

    button_->setFocus();
}

MessageWindowBase::Design MessageWindowBase::NoticeDesign(const QString& title, const QString& buttonName,
                                                          const QString& caption)
{
    return {title, QSize(360, 132), buttonName, caption, QRect(280, 92, 60, 20), QRect(20, 14, 320, 66)};
}
