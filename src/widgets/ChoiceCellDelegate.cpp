#include "widgets/ChoiceCellDelegate.h"

#include "widgets/LegibleFont.h"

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
    columns_.clear();
    shown_.clear();
}

QString ChoiceCellDelegate::Shown(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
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
    // As the style draws the text: in its part of the cell, a focus margin
    // and a pixel in from either side.
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int inner = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * inner;
    const QFontMetricsF metrics(option.font);
    if (option.font.key() != widthsFont_ || widths_.size() >= MostRemembered) {
        widthsFont_ = option.font.key();
        widths_.clear();
        shown_.clear();
    }
    auto width = widths_.find(text);
    if (width == widths_.end()) width = widths_.insert(text, metrics.horizontalAdvance(text));
    if (*width <= room) return {text, 0};

    QHash<QString, CutCell>& shown = shown_[QPersistentModelIndex(index.parent())][(qint64(index.column()) << 32) | room];
    const auto known = shown.constFind(text);
    if (known != shown.cend()) return *known;
    if (shown.size() >= MostRemembered) shown.clear();
    // Where the room shows no more than the words that tell the name apart,
    // the cell's type shrinks until it shows some of the rest around them,
    // or, where they are the whole name, until it shows whole, down to the
    // legible floor.
    const NameElision::Others& others = Column(index);
    const QString least = NameElision::Least(text, others);
    auto cutAt = [&](const QFont& font) {
        const QFontMetricsF drawn(font);
        return NameElision::Shown(text, [&](const QString& part) { return drawn.horizontalAdvance(part) <= room; }, others);
    };
    // More than the telling words: they fit and more shows, or the name
    // shows whole. Less (they give up letters) shrinks the type too.
    auto showsMore = [&](const QString& cutText, const QFont& font) {
        const QFontMetricsF drawn(font);
        return drawn.horizontalAdvance(text) <= room || (cutText != least && drawn.horizontalAdvance(least) <= room);
    };
    CutCell cut{cutAt(option.font), 0};
    if (!showsMore(cut.text, option.font)) {
        const int designSize = LegibleFont::PixelSize(option.font);
        for (int size = designSize - 1; size >= LegibleFont::SmallestPixelSize; --size) {
            const QFont smaller = LegibleFont::AtPixelSize(option.font, size);
            cut = {cutAt(smaller), size};
            if (showsMore(cut.text, smaller)) break;
        }
    }
    shown.insert(text, cut);
    return cut;
}

const NameElision::Others& ChoiceCellDelegate::Column(const QModelIndex& index) const
{
    QHash<int, NameElision::Others>& columns = columns_[QPersistentModelIndex(index.parent())];
    const auto known = columns.constFind(index.column());
    if (known != columns.cend()) return *known;
    const QAbstractItemModel* model = index.model();
    const int rows = model->rowCount(index.parent());
    QStringList texts;
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row)
        texts.append(model->index(row, index.column(), index.parent()).data(Qt::DisplayRole).toString());
    return *columns.insert(index.column(), NameElision::Others(texts));
}

void ChoiceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!gridLines_) return;
    painter->save();
    painter->setPen(QColor(0xd0, 0xd0, 0xd0));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
