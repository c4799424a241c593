/*
 * Fits a cell's text to the room the style leaves it and paints the result. The base's paint and
 * sizeHint both come through initStyleOption, where Cut supplies the text and, if need be, a
 * smaller font; sizeHint turns that off while it runs, so that the whole text is measured. Cut
 * keeps two stores, text widths and worked-out cuts, and drops what a new font or a change of the
 * marked names makes stale; changes to the rows must reach it through Forget.
 */
#include "widgets/ChoiceCellDelegate.h"

#include "widgets/LegibleFont.h"
#include "widgets/NameInRoom.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {

// Texts remembered, beyond which they are measured and worked out afresh: a
// list resized again and again keeps one entry for each width it had.
constexpr qsizetype MostRemembered = 20000;

}  // namespace

ChoiceCellDelegate::ChoiceCellDelegate(QAbstractItemView& view) : QStyledItemDelegate(&view) {}

void ChoiceCellDelegate::Forget()
{
    // The widths stay: they depend on the text and the font alone.
    shown_.clear();
}

QString ChoiceCellDelegate::Shown(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    // The base's version by name: the override would hand Cut a text already cut.
    QStyledItemDelegate::initStyleOption(&cell, index);
    return Cut(cell, index).text;
}

int ChoiceCellDelegate::ShownPixelSize(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    QStyledItemDelegate::initStyleOption(&cell, index);
    const int size = Cut(cell, index).pixelSize;
    return size > 0 ? size : LegibleFont::PixelSize(cell.font);
}

int ChoiceCellDelegate::TextRoom(const QStyleOptionViewItem& option)
{
    // As the style draws the text: in its part of the cell, a focus margin
    // and a pixel in from either side.
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int inner = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a focus margin of 2, inner is 3 and a text part of 100 pixels leaves 94.
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * inner;
}

QSize ChoiceCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    measuring_ = true;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    measuring_ = false;
    return size;
}

void ChoiceCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (measuring_ || !(option->features & QStyleOptionViewItem::HasDisplay)) return;
    const CutCell cell = Cut(*option, index);
    option->text = cell.text;
    if (cell.pixelSize > 0) option->font = LegibleFont::AtPixelSize(option->font, cell.pixelSize);
}

ChoiceCellDelegate::CutCell ChoiceCellDelegate::Cut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString& text = option.text;
    if (text.isEmpty()) return {text, 0};
    const int room = TextRoom(option);
    const QFontMetricsF metrics(option.font);
    if (marks_ != NameInRoom::MarksChanged()) {
        marks_ = NameInRoom::MarksChanged();
        shown_.clear();
    }
    // The kept cuts carry no font in their key, so a new font must drop them along with the
    // widths.
    if (option.font.key() != widthsFont_ || widths_.size() >= MostRemembered) {
        widthsFont_ = option.font.key();
        widths_.clear();
        shown_.clear();
    }
    auto width = widths_.find(text);
    if (width == widths_.end()) width = widths_.insert(text, metrics.horizontalAdvance(text));
    // A marked name goes on even where it fits; an unmarked text that fits is not stored in
    // shown_.
    if (*width <= room && !NameInRoom::Marked(text)) return {text, 0};

    // Column in the upper 32 bits, room in the lower: column 1 with room 120 gives 4294967416.
    QHash<QString, CutCell>& shown = shown_[QPersistentModelIndex(index.parent())][(qint64(index.column()) << 32) | room];
    const auto known = shown.constFind(text);
    if (known != shown.cend()) return *known;
    if (shown.size() >= MostRemembered) shown.clear();
    const NameInRoom::Drawing drawing = NameInRoom::Of(
        text, option.font,
        [room](const QString& part, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(part) <= room; },
        NameInRoom::KeptIn(index.data(NameInRoom::KeptRole)));
    const int size = LegibleFont::PixelSize(drawing.Font);
    // 0 tells initStyleOption to leave the font alone.
    const CutCell cut{drawing.Text, size == LegibleFont::PixelSize(option.font) ? 0 : size};
    shown.insert(text, cut);
    return cut;
}

void ChoiceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!gridLines_) return;
    painter->save();
    painter->setPen(QColor(0xd0, 0xd0, 0xd0));
    // Right and bottom edges only, so that neighbouring cells do not each draw the line between
    // them.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
