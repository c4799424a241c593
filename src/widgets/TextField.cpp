/*
 * Draws a single-line text that is too long for its field in a reduced form while the field lacks
 * the focus. Drawn decides what is shown and in which font; DisplayedText and DisplayedFont report
 * that decision and paintEvent carries it out, so the three agree. The decision rests on Fits,
 * which measures against the rectangle from TextLine, the same one paintEvent draws in. Nothing is
 * cached: each call works from the field's current text, font and size, and the tooltip alone is
 * refreshed on change.
 */
#include "widgets/TextField.h"

#include "widgets/LegibleFont.h"
#include "widgets/NameInRoom.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

// QLineEdit keeps this much room between its contents' edges and the text,
// across and down.
constexpr int LineEditMargin = 2;
constexpr int LineEditVerticalMargin = 1;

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

QRect TextField::TextLine() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int height = fontMetrics().height();
    // An odd spare pixel goes above the text: contents 20 high and a font 17 high give (20 - 17 +
    // 1) / 2 = 2 above and 1 below.
    int top = contents.y() + (contents.height() - height + 1) / 2;
    if (alignment() & Qt::AlignTop) top = contents.y() + LineEditVerticalMargin;
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge before
    // the height and margin come off.
    if (alignment() & Qt::AlignBottom) top = contents.bottom() + 1 - height - LineEditVerticalMargin;
    return QRect(contents.x() + LineEditMargin, top, contents.width() - 2 * LineEditMargin, height);
}

bool TextField::Fits(const QString& text, const QFont& font) const
{
    if (text.isEmpty()) return true;
    // The letters' advance, where the first and the last letter reach past
    // it, and a pixel for the cursor after the last.
    const QFontMetricsF metrics(font);
    // A bearing is negative where the glyph reaches past its advance, so each is negated and a
    // positive one counts as 0.
    const double needed = std::max(0.0, -metrics.leftBearing(text.front())) + metrics.horizontalAdvance(text)
        + std::max(0.0, -metrics.rightBearing(text.back())) + 1;
    return needed <= TextLine().width();
}

bool TextField::ShowsWhole() const
{
    return Fits(text(), font());
}

TextField::Drawing TextField::Drawn() const
{
    const QString text = this->text();
    // In the other echo modes the text comes back unchanged, which leaves the painting, and so the
    // masking of a password, to QLineEdit.
    if (hasFocus() || echoMode() != QLineEdit::Normal || (Fits(text, font()) && !NameInRoom::Marked(text)))
        return {text, font()};
    const NameInRoom::Drawing drawing =
        NameInRoom::Of(text, font(), [this](const QString& shown, const QFont& drawn) { return Fits(shown, drawn); });
    return {drawing.Text, drawing.Font};
}

QString TextField::DisplayedText() const
{
    return Drawn().text;
}

QFont TextField::DisplayedFont() const
{
    return Drawn().font;
}

void TextField::paintEvent(QPaintEvent* event)
{
    const Drawing drawing = Drawn();
    const QString& shown = drawing.text;
    if (shown == text() && drawing.font == font()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The field as QLineEdit draws it, with what shows of the text.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect line = TextLine();
    // The clip is wider than the line by the margins, so letters that overhang the line a little
    // are not cut.
    painter.setClipRect(line.adjusted(-LineEditMargin, -LineEditVerticalMargin, LineEditMargin, LineEditVerticalMargin));
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::Text));
    painter.setFont(drawing.font);
    // Leading and trailing alignment are turned into left or right for the layout direction; the
    // vertical part is dropped because TextLine has already applied it.
    const int across = int(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    painter.drawText(line, across | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void TextField::UpdateToolTip()
{
    const QString tip = ShowsWhole() && !NameInRoom::Marked(text()) ? QString() : NameInRoom::ToolTip(text());
    if (toolTip() != tip) setToolTip(tip);
}

void TextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // The base class runs first, so the text is measured with the new font or style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateToolTip();
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    UpdateToolTip();
}
