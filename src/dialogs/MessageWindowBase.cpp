/*
 * Builds a small window of one label and one default button, and fits it to its message.
 * SetMessage works in a fixed order: it picks a type size at which the widest word fits, sets the
 * font and text, measures the height they need, and then moves the button and the bottom edge down
 * by what is missing. The derived class supplies the design and decides in ButtonAction what a
 * click does.
 */
#include "dialogs/MessageWindowBase.h"

#include "widgets/LegibleFont.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>

MessageWindowBase::MessageWindowBase(ModalLoop& loop, const Design& design) : DialogWindow(loop), design_(design)
{
    ApplyFixedFrame(design.Title, design.Size.width(), design.Size.height());

    button_ = AddButton(design.ButtonName, design.ButtonCaption, design.ButtonRect, true);
    // The virtual call is made at the click, when the derived object is complete, so its own
    // ButtonAction runs.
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
    // A word wider than the label (a long drug name of one word) would be
    // cut by its edge: the type shrinks until the widest word fits, down to
    // the legible floor.
    const QFont design = DesignFont();
    const int room = design_.MessageRect.width() - 2 * message_->margin() - message_->contentsMargins().left()
        - message_->contentsMargins().right();
    // Words are what white space separates. An empty message has none, so the test below holds at
    // once and the design size stays.
    const QStringList words = message.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const int size = LegibleFont::LargestFitting(design, LegibleFont::PixelSize(design), [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        return std::all_of(words.cbegin(), words.cend(),
                           [&](const QString& word) { return std::ceil(metrics.horizontalAdvance(word)) <= room; });
    });
    message_->setFont(size > 0 ? LegibleFont::AtPixelSize(design, size)
                               : LegibleFont::AtPixelSize(design, LegibleFont::SmallestPixelSize));
    message_->setText(message);
    // Measured only now, because the height depends on the font and text just set. If 100 is
    // needed in a label of 66, taller is 34: the notice's button moves from 92 to 126 and the
    // window grows from 132 to 166.
    const int needed = message_->heightForWidth(design_.MessageRect.width());
    int taller = std::max(0, needed - design_.MessageRect.height());
    if (const QScreen* shownOn = screen()) {
        // The title bar and borders count against the screen too. With 768 available, a frame of
        // 30 and a design height of 132, the window may grow by at most 606.
        const int frame = frameGeometry().height() - height();
        taller = std::min(taller, std::max(0, shownOn->availableGeometry().height() - frame - design_.Size.height()));
    }
    // All three start from the design's measures and not from the present ones, so repeated calls
    // do not add up and a shorter message makes the window smaller again.
    message_->setGeometry(design_.MessageRect.adjusted(0, 0, 0, taller));
    button_->setGeometry(design_.ButtonRect.translated(0, taller));
    setFixedSize(design_.Size + QSize(0, taller));
}
