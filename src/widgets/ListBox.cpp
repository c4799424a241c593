#include "widgets/ListBox.h"

#include "widgets/TextWidthCache.h"
#include "widgets/WrappingHeaderView.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// A row of AddRows. Its texts are kept in one list, and its cells are
// aligned as their columns were given, kept once for all the rows of the
// call: thousands of rows are listed without a stored value for each cell.
// A cell given its own text (SetCell) or alignment (SetCellAlignment) keeps
// that.
class ListedRow : public QTreeWidgetItem {
public:
    ListedRow(QStringList texts, std::shared_ptr<const QList<Qt::Alignment>> columns)
        : texts_(std::move(texts)), columns_(std::move(columns))
    {
    }

    QVariant data(int column, int role) const override
    {
        if (IsText(role) && column >= 0 && column < texts_.size()) return texts_.at(column);
        QVariant own = QTreeWidgetItem::data(column, role);
        // Left and centred upright is the view's own.
        if (role != Qt::TextAlignmentRole || own.isValid() || column < 0 || column >= columns_->size()
            || columns_->at(column) == Qt::AlignLeft)
            return own;
        return int(columns_->at(column) | Qt::AlignVCenter);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (!IsText(role) || column < 0 || column >= texts_.size()) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        const QString text = value.toString();
        if (text == texts_.at(column)) return;
        texts_[column] = text;
        emitDataChanged();
    }

private:
    static bool IsText(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

    QStringList texts_;
    std::shared_ptr<const QList<Qt::Alignment>> columns_;
};

}  // namespace

ListBox::ListBox(QWidget* parent) : ChoiceTree(parent), headings_(new WrappingHeaderView(this))
{
    // As the tree's own heading row is set up.
    headings_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHeader(headings_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetGridLines(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!quiet_) emit Change();
    });
    connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
        if (sharing_ && !arranging_) KeepColumnsInside(column);
    });
}

void ListBox::SetColumns(const QStringList& headings, const QList<int>& hidden, const QList<int>& figures)
{
    setColumnCount(int(headings.size()));
    setHeaderLabels(headings);
    figures_.fill(false, columnCount());
    cellNeeds_.fill(0, columnCount());
    for (int column = 0; column < columnCount(); ++column) {
        setColumnHidden(column, hidden.contains(column));
        figures_[column] = figures.contains(column);
    }
    sharing_ = true;
    ShareWidth();
}

QList<int> ListBox::ShownColumns() const
{
    QList<int> shown;
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int column = header()->logicalIndex(visual);
        if (!isColumnHidden(column)) shown.append(column);
    }
    return shown;
}

int ListBox::SharedWidth() const
{
    // A list not shown yet has not laid its viewport out.
    return isVisible() ? viewport()->width() : maximumViewportSize().width();
}

int ListBox::CellMargin() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("0");
    option.rect = QRect(0, 0, 1000, 20);
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    // The style draws the text inside that rectangle less this on each side.
    const int inner = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return option.rect.width() - text.width() + 2 * inner;
}

int ListBox::CellNeed(const QString& text)
{
    if (!widths_) widths_ = TextWidthCache::Shared(font());
    if (cellMargin_ < 0) cellMargin_ = CellMargin();
    // At the font's own size: the advance rounded up, as the cells draw it.
    return widths_->FigureWidth(text, widths_->DesignPixelSize()) + cellMargin_;
}

int ListBox::ColumnNeed(int column) const
{
    const int heading = headings_->LeastWidth(column);
    const int cells = column >= 0 && column < cellNeeds_.size() ? cellNeeds_.at(column) : 0;
    return std::max(heading, cells);
}

void ListBox::ShareWidth()
{
    if (!sharing_ || arranging_) return;
    const QList<int> shown = ShownColumns();
    // Heading rows that grow or shrink can show or hide the scroll bar, and
    // so change the width again; it settles within a few rounds.
    for (int round = 0; round < 3; ++round) {
        sharedWidth_ = SharedWidth();
        arranging_ = true;
        // A column that needs more than an equal share takes its need; the
        // others share what is left, the last taking the odd pixels.
        QList<int> widths(shown.size(), -1);
        int rest = sharedWidth_;
        qsizetype sharing = shown.size();
        for (bool settled = false; !settled && sharing > 0;) {
            settled = true;
            const int share = rest / int(sharing);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const int need = ColumnNeed(shown.at(i));
                if (widths.at(i) < 0 && need > share) {
                    widths[i] = need;
                    rest -= need;
                    --sharing;
                    settled = false;
                }
            }
        }
        if (sharing > 0) {
            const int share = rest / int(sharing);
            int odd = rest - share * int(sharing);
            for (qsizetype i = shown.size() - 1; i >= 0; --i) {
                if (widths.at(i) >= 0) continue;
                widths[i] = share + odd;
                odd = 0;
            }
        }
        int total = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            header()->resizeSection(shown.at(i), widths.at(i));
            total += widths.at(i);
        }
        // Only figures wider than the whole list bring a horizontal scroll bar.
        const Qt::ScrollBarPolicy across = total > sharedWidth_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        if (horizontalScrollBarPolicy() != across) setHorizontalScrollBarPolicy(across);
        arranging_ = false;
        FitHeadings();
        if (SharedWidth() == sharedWidth_) break;
    }
}

void ListBox::KeepColumnsInside(int column)
{
    if (isColumnHidden(column)) return;
    arranging_ = true;
    const int need = ColumnNeed(column);
    if (columnWidth(column) < need) header()->resizeSection(column, need);
    const QList<int> shown = ShownColumns();
    int overflow = -SharedWidth();
    for (const int each : shown) overflow += columnWidth(each);
    for (qsizetype i = shown.indexOf(column) + 1; i < shown.size() && overflow > 0; ++i) {
        const int give = std::min(overflow, columnWidth(shown.at(i)) - ColumnNeed(shown.at(i)));
        if (give <= 0) continue;
        header()->resizeSection(shown.at(i), columnWidth(shown.at(i)) - give);
        overflow -= give;
    }
    if (overflow > 0) header()->resizeSection(column, std::max(need, columnWidth(column) - overflow));
    arranging_ = false;
    FitHeadings();
}

void ListBox::FitHeadings()
{
    if (!sharing_ || columnCount() == 0) return;
    // The heading row measures its headings afresh at their new widths and
    // takes the height of the tallest.
    headings_->headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    updateGeometries();
}

void ListBox::DeleteAllRows()
{
    const bool hadSelection = SelCount() > 0;
    quiet_ = true;
    clear();
    quiet_ = false;
    cellNeeds_.fill(0);
    if (hadSelection) emit Change();
}

int ListBox::AddRow()
{
    // An item without a parent does not touch the selection.
    auto* item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

QString ListBox::Cell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ListBox::AddRows(const QList<QStringList>& rows, const QList<Qt::Alignment>& alignments)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    bool narrower = false;
    const auto columns = std::make_shared<const QList<Qt::Alignment>>(alignments);
    for (const QStringList& cells : rows) {
        // Filled before it is in the list, so no cell tells of its change.
        auto* item = new ListedRow(cells, columns);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        for (int column = 0; column < int(cells.size()); ++column)
            narrower = NoteFigure(column, cells.at(column)) || narrower;
        items.append(item);
    }
    // Items without a parent do not touch the selection.
    addTopLevelItems(items);
    if (narrower) ShareWidth();
}

bool ListBox::NoteFigure(int column, const QString& text)
{
    if (column < 0 || column >= figures_.size() || !figures_.at(column)) return false;
    const int need = CellNeed(text);
    if (need <= cellNeeds_.at(column)) return false;
    cellNeeds_[column] = need;
    return columnWidth(column) < need;
}

void ListBox::SetCell(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    item->setText(column, text);
    if (NoteFigure(column, text)) ShareWidth();
}

void ListBox::SetCellAlignment(int row, int column, Qt::Alignment alignment)
{
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setTextAlignment(column, alignment | Qt::AlignVCenter);
}

int ListBox::SelCount() const
{
    return int(selectedItems().size());
}

int ListBox::ListIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ListBox::SetListIndex(int row)
{
    QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (!item) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    setCurrentItem(item, FirstShownColumn());
}

int ListBox::FirstShownColumn() const
{
    for (int column = 0; column < columnCount(); ++column) {
        if (!isColumnHidden(column)) return column;
    }
    return 0;
}

void ListBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        widths_.reset();
        cellMargin_ = -1;
    }
    ChoiceTree::changeEvent(event);
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    if (sharing_ && !arranging_ && SharedWidth() != sharedWidth_) ShareWidth();
}
