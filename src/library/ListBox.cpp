/*
 * Presents a tree widget as a flat list of rows addressed by number, with a single selection. Qt's
 * own selection signal reaches callers as Change through one lambda, which stays silent while
 * quiet_ is set. Emptying the list uses that flag to swap Qt's behaviour for one signal of its
 * own. The selected row and the current index are separate things in Qt, so SetListIndex and
 * focusInEvent keep them in step.
 */
#include "library/ListBox.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Thin solid lines between the rows and between the columns.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first so that the lines lie on top of its background and selection
        // colour.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xd0, 0xd0, 0xd0));
        // right() and bottom() of a QRect are its last pixels inside: x 0 and width 10 give 9.
        // Both lines therefore stay within the cell, where a neighbour does not paint over them.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new GridLineDelegate(this));
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!quiet_) emit Change();
    });
}

void ListBox::SetColumns(const QStringList& headings, const QList<int>& hidden)
{
    setColumnCount(int(headings.size()));
    setHeaderLabels(headings);
    int shown = 0;
    for (int column = 0; column < columnCount(); ++column) {
        setColumnHidden(column, hidden.contains(column));
        if (!hidden.contains(column)) ++shown;
    }
    // With no column shown the division below would be by zero.
    if (shown == 0) return;
    // Integer division: 472 pixels with a 1-pixel frame and four shown columns give 470 / 4 = 117,
    // and the 2 left over stay empty because the last section is not stretched.
    const int width = (this->width() - 2 * frameWidth()) / shown;
    for (int column = 0; column < columnCount(); ++column) {
        if (!hidden.contains(column)) setColumnWidth(column, width);
    }
}

void ListBox::DeleteAllRows()
{
    // Read before clear(), after which no row is selected.
    const bool hadSelection = SelCount() > 0;
    quiet_ = true;
    clear();
    quiet_ = false;
    // Sent last, so a handler already finds ListCount() 0 and ListIndex() -1.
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
    // A row out of range gives a null item, hence an empty text here and no effect in the two
    // setters below.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ListBox::SetCell(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, text);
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
        // clearSelection() leaves the current index where it was, so it is dropped separately;
        // NoUpdate keeps this step away from the selection.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // Selects the whole row as well. If it was already selected, the selection does not change and
    // no Change follows.
    setCurrentItem(item, FirstShownColumn());
}

int ListBox::FirstShownColumn() const
{
    for (int column = 0; column < columnCount(); ++column) {
        if (!isColumnHidden(column)) return column;
    }
    return 0;
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    const bool hadCurrent = currentIndex().isValid();
    QTreeWidget::focusInEvent(event);
    // Only a current index that the base call has just set is taken back; one that was there
    // before, or that goes with a selected row, stays.
    if (!hadCurrent && currentIndex().isValid() && selectedItems().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
