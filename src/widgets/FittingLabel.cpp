#include "widgets/FittingLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <cmath>

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent), fitter_(*this, [this](FontFitter::Change change) { Fit(change == FontFitter::Change::Design); })
{
    // A drug's or a pump's text is shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
}

void FittingLabel::setText(const QString& text)
{
    QLabel::setText(text);
    Fit();
}

QRectF FittingLabel::TextRoom() const
{
    // As QLabel places its text: inside the frame, the margin and the indent.
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indent = this->indent();
    if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight) room.setRight(room.right() - indent);
        if (align & Qt::AlignTop) room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    return QRectF(room);
}

int FittingLabel::Flags() const
{
    return int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
}

bool FittingLabel::Fits(const QString& text, const QFont& font) const
{
    const QRectF room = TextRoom();
    const QFontMetricsF metrics(font);
    // Laid out as the label lays it out; a word longer than a wrapped line
    // makes the text wider than the room.
    const QRectF needed = metrics.boundingRect(room, Flags(), text);
    double width = needed.width();
    if (!wordWrap()) {
        for (const QString& line : text.split(u'\n')) width = std::max(width, metrics.horizontalAdvance(line));
    }
    return std::ceil(width) <= room.width() && needed.height() <= room.height();
}

void FittingLabel::Fit(bool force)
{
    const QString text = this->text();
    // A label is told of its text and then of its size, often the same as
    // before: what was fitted then still holds.
    const QRectF room = TextRoom();
    if (!force && text == fitted_ && room == fittedRoom_ && Flags() == fittedFlags_) return;
    fitted_ = text;
    fittedRoom_ = room;
    fittedFlags_ = Flags();
    ++timesFitted_;
    if (text.isEmpty() || Fits(text, fitter_.Design())) {
        if (shrunk_ || marked_) {
            shrunk_ = marked_ = false;
            shown_.clear();
            fitter_.ShowDesign();
            setToolTip(QString());
            update();
        }
        return;
    }

    const int size = fitter_.LargestFitting(fitter_.DesignPixelSize() - 1,
                                            [&](const QFont& font) { return Fits(text, font); });
    marked_ = size == 0;
    // Too wide even at the smallest size: its whole words are shown at it.
    const QFont font = fitter_.ShowAt(size);
    shown_ = marked_ ? WholeWords(text, [&](const QString& words) { return Fits(words, font); }) : QString();
    shrunk_ = true;
    setToolTip(text);
    update();
}

QString FittingLabel::WholeWords(const QString& text, const std::function<bool(const QString&)>& fits)
{
    const QString more = QStringLiteral("\u2026");
    // The ends of the words; a longer run of them never fits better.
    QList<qsizetype> ends;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isSpace() && !text[i - 1].isSpace()) ends.append(i);
    }
    qsizetype low = 0, high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(ends[middle - 1]) + u' ' + more)) low = middle;
        else high = middle - 1;
    }
    return low == 0 ? more : text.left(ends[low - 1]) + u' ' + more;
}

void FittingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    fitter_.Handle(*event);
}

void FittingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitter_.Handle(*event);
}

void FittingLabel::paintEvent(QPaintEvent* event)
{
    if (text() != fitted_) Fit();
    if (!marked_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextRoom().toRect(), Flags(), palette(), isEnabled(), shown_, foregroundRole());
}
