/*
 * Breaks each column heading between its words, shrinks its type where one word is too wide, then
 * draws it and reports the height it needs. Arranged does the fitting for a given width; painting
 * and sizing both call it, so the height asked for matches the lines drawn as long as the width is
 * the same. Nothing is kept between calls: text, font and margins are read anew each time.
 */
#include "widgets/WrappingHeaderView.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionHeaderV2>
#include <algorithm>
#include <cmath>

namespace {

int Advance(const QFontMetricsF& metrics, const QString& text)
{
    // Rounded up, so a word 40.2 pixels wide counts as 41 and is not taken to fit in 40.
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

int WidestWord(const QFont& font, const QStringList& words)
{
    const QFontMetricsF metrics(font);
    int widest = 0;
    for (const QString& word : words) widest = std::max(widest, Advance(metrics, word));
    return widest;
}

}  // namespace

WrappingHeaderView::WrappingHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // The lines are broken here, between words; the style neither wraps nor elides.
    setTextElideMode(Qt::ElideNone);
}

QString WrappingHeaderView::Text(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

QSize WrappingHeaderView::Margins() const
{
    QStyleOptionHeader option;
    option.initFrom(this);
    option.orientation = orientation();
    // Only the difference between this rectangle and the label inside it is used, so its size just
    // has to be ample.
    option.rect = QRect(0, 0, 1000, 1000);
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    return option.rect.size() - label.size();
}

WrappingHeaderView::Heading WrappingHeaderView::Arranged(int logicalIndex, int width) const
{
    const QStringList words = Text(logicalIndex).split(u' ', Qt::SkipEmptyParts);
    const int room = width - Margins().width();
    Heading heading {font(), QString()};
    // A font set in points reports a pixel size of -1; QFontInfo then gives the pixels the loop
    // below can count down from.
    int pixels = heading.Font.pixelSize() > 0 ? heading.Font.pixelSize() : QFontInfo(heading.Font).pixelSize();
    heading.Font.setPixelSize(pixels);
    while (pixels > SmallestPixels && WidestWord(heading.Font, words) > room) heading.Font.setPixelSize(--pixels);

    // As many words on a line as it has room for, at least one.
    const QFontMetricsF metrics(heading.Font);
    QString line;
    // With room for 60, words of 30, 25 and 40 and a space of 4, the first two share a line (59)
    // and the third starts the next.
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || Advance(metrics, longer) <= room) {
            line = longer;
            continue;
        }
        heading.Lines += line + u'\n';
        line = word;
    }
    heading.Lines += line;
    return heading;
}

int WrappingHeaderView::LeastWidth(int logicalIndex) const
{
    QFont smallest = font();
    smallest.setPixelSize(SmallestPixels);
    return WidestWord(smallest, Text(logicalIndex).split(u' ', Qt::SkipEmptyParts)) + Margins().width();
}

int WrappingHeaderView::TextHeight(const Heading& heading, int width) const
{
    // No wrap flag is passed, so only the breaks in Lines make further lines. A column narrower
    // than its margins still gets a width of 1.
    const QRect room(0, 0, std::max(1, width - Margins().width()), 100000);
    return QFontMetrics(heading.Font).boundingRect(room, int(defaultAlignment()), heading.Lines).height();
}

void WrappingHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) return;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.textElideMode = Qt::ElideNone;
    const Heading heading = Arranged(logicalIndex, rect.width());
    option.text = heading.Lines;
    // The metrics and the painter's font must both be the arranged ones, or the style would place
    // the text by one size and draw it in another.
    option.fontMetrics = QFontMetrics(heading.Font);
    painter->setFont(heading.Font);
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

QSize WrappingHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (orientation() != Qt::Horizontal) return size;
    // The height is for the column's present width; the width returned stays the base class's.
    const int width = sectionSize(logicalIndex);
    const int height = TextHeight(Arranged(logicalIndex, width), width) + Margins().height();
    size.setHeight(std::max(size.height(), height));
    return size;
}
