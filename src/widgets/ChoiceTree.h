#pragma once

#include <QTreeWidget>

class ChoiceCellDelegate;

// A list of rows to choose from that takes the focus without making a row
// current: Qt would make the first row current, and Down would then select
// the second. The keyboard starts from the row shown selected, or the first.
//
// A cell too narrow for its text shows it as the rule for names does
// (NameInRoom), never its start alone; the whole text is the tooltip over it.
class ChoiceTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit ChoiceTree(QWidget* parent = nullptr);

    // Thin lines between the rows and between the columns.
    void SetGridLines(bool shown);

    // What the cell shows of its text as its column is now.
    QString ShownCellText(const QModelIndex& index) const;
    // The pixel size it shows that in.
    int ShownCellPixelSize(const QModelIndex& index) const;
    // The width the cell gives its text.
    int CellTextRoom(const QModelIndex& index) const;
    // The cell's whole text where it shows cut; empty where it shows whole,
    // and for no cell.
    QString CutCellText(const QModelIndex& index) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    // A tooltip over a cut cell gives its whole text.
    bool viewportEvent(QEvent* event) override;

private:
    // The cell as the view draws it.
    QStyleOptionViewItem CellOption(const QModelIndex& index) const;

    ChoiceCellDelegate* cells_;
};
