#include "widgets/TextField.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// QLineEdit keeps this much room between its contents' edges and the text.
constexpr int LineEditMargin = 2;

}  // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TextField::UpdateToolTip);
}

void TextField::Write(QLineEdit* field, const QString& text)
{
    field->setText(text);
    // Also when the text was already there: setText leaves the cursor, and
    // so the part shown, at its end.
    field->setCursorPosition(0);
}

bool TextField::ShowsWhole() const
{
    const QString text = this->text();
    if (text.isEmpty()) return true;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // The letters' advance, where the first and the last letter reach past
    // it, and a pixel for the cursor after the last.
    const QFontMetricsF metrics(font());
    const double needed = std::max(0.0, -metrics.leftBearing(text.front())) + metrics.horizontalAdvance(text)
        + std::max(0.0, -metrics.rightBearing(text.back())) + 1;
    return needed <= contents.width() - 2 * LineEditMargin;
}

void TextField::UpdateToolTip()
{
    const QString tip = ShowsWhole() ? QString() : text();
    if (toolTip() != tip) setToolTip(tip);
}

void TextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateToolTip();
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    UpdateToolTip();
}
