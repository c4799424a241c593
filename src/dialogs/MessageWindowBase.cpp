#include "dialogs/MessageWindowBase.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

MessageWindowBase::MessageWindowBase(const Design& design)
{
    ApplyFixedFrame(design.Title, design.Size.width(), design.Size.height());
    QFont font = QApplication::font();
    font.setPointSize(10);

    button_ = new QPushButton(design.ButtonCaption, this);
    button_->setObjectName(design.ButtonName);
    button_->setFont(font);
    button_->setGeometry(design.ButtonRect);
    button_->setDefault(true);
    connect(button_, &QPushButton::clicked, this, [this] { ButtonAction(); });

    message_ = new QLabel(QStringLiteral("Label:"), this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setFont(font);
    message_->setGeometry(design.MessageRect);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setTextFormat(Qt::PlainText);
    message_->setAutoFillBackground(true);
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    message_->setPalette(palette);

    button_->setFocus();
}

MessageWindowBase::Design MessageWindowBase::NoticeDesign(const QString& title, const QString& buttonName,
                                                          const QString& caption)
{
    return {title, QSize(360, 132), buttonName, caption, QRect(280, 92, 60, 20), QRect(20, 14, 320, 66)};
}
