/*
 * Puts a ChoiceCellDelegate in charge of a tree's cells and answers what a cell shows by asking
 * it. CellOption rebuilds the option from the view's settings and the cell's present rectangle, so
 * the answers follow the column's width. The tooltip takes the same path: the cell under the
 * mouse, what it shows, and the whole text where the two differ. The model's change signals make
 * the delegate drop the cuts it keeps.
 */
#include "widgets/ChoiceTree.h"

#include "widgets/ChoiceCellDelegate.h"
#include "widgets/NameInRoom.h"

#include <QHelpEvent>
#include <QToolTip>

ChoiceTree::ChoiceTree(QWidget* parent) : QTreeWidget(parent), cells_(new ChoiceCellDelegate(*this))
{
    // The tree is the delegate's parent and so deletes it; setItemDelegate takes no ownership.
    setItemDelegate(cells_);
    // What a cut cell shows depends on what its row keeps shown besides its
    // text. The cells hear of it themselves: the model tells of its last reset
    // while the tree is being destroyed, when the tree is a tree no longer.
    QAbstractItemModel* rows = model();
    ChoiceCellDelegate* cells = cells_;
    connect(rows, &QAbstractItemModel::rowsInserted, cells, &ChoiceCellDelegate::Forget);
    connect(rows, &QAbstractItemModel::rowsRemoved, cells, &ChoiceCellDelegate::Forget);
    connect(rows, &QAbstractItemModel::rowsMoved, cells, &ChoiceCellDelegate::Forget);
    connect(rows, &QAbstractItemModel::modelReset, cells, &ChoiceCellDelegate::Forget);
    connect(rows, &QAbstractItemModel::dataChanged, cells, &ChoiceCellDelegate::Forget);
    connect(rows, &QAbstractItemModel::layoutChanged, cells, &ChoiceCellDelegate::Forget);
}

void ChoiceTree::SetGridLines(bool shown)
{
    cells_->SetGridLines(shown);
    // The delegate only stores the flag, so cells already drawn need a repaint.
    viewport()->update();
}

QStyleOptionViewItem ChoiceTree::CellOption(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

QString ChoiceTree::ShownCellText(const QModelIndex& index) const
{
    if (!index.isValid()) return {};
    return cells_->Shown(CellOption(index), index);
}

int ChoiceTree::ShownCellPixelSize(const QModelIndex& index) const
{
    if (!index.isValid()) return 0;
    return cells_->ShownPixelSize(CellOption(index), index);
}

int ChoiceTree::CellTextRoom(const QModelIndex& index) const
{
    if (!index.isValid()) return 0;
    QStyleOptionViewItem option = CellOption(index);
    option.index = index;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = index.data(Qt::DisplayRole).toString();
    return ChoiceCellDelegate::TextRoom(option);
}

QString ChoiceTree::CutCellText(const QModelIndex& index) const
{
    if (!index.isValid()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // A text shown whole in a smaller type still equals itself and so counts as uncut.
    return ShownCellText(index) == text ? QString() : text;
}

void ChoiceTree::focusInEvent(QFocusEvent* event)
{
    // Taken before the base runs, which may make a row current: a current row that was there
    // already must stay.
    const bool hadCurrent = currentIndex().isValid();
    QTreeWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectedItems().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool ChoiceTree::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString whole = CutCellText(index);
        if (!whole.isEmpty()) {
            // The tooltip goes once the mouse leaves the rectangle, which is in the viewport's
            // coordinates, as help->pos() is.
            QToolTip::showText(help->globalPos(), NameInRoom::ToolTip(whole), viewport(), visualRect(index));
            return true;
        }
    }
    return QTreeWidget::viewportEvent(event);
}
