#include "dialogs/MessageWindowBase.h"

#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <QPushButton>

MessageWindowBase::MessageWindowBase(ModalLoop& loop, const Design& design) : DialogWindow(loop), design_(design)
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

void MessageWindowBase::SetMessage(const QString& message)
{
    message_->setText(message);
    const int needed = message_->heightForWidth(design_.MessageRect.width());
    int taller = std::max(0, needed - design_.MessageRect.height());
    if (const QScreen* shownOn = screen()) {
        const int frame = frameGeometry().height() - height();
        taller = std::min(taller, std::max(0, shownOn->availableGeometry().height() - frame - design_.Size.height()));
    }
    message_->setGeometry(design_.MessageRect.adjusted(0, 0, 0, taller));
    button_->setGeometry(design_.ButtonRect.translated(0, taller));
    setFixedSize(design_.Size + QSize(0, taller));
}
