#pragma once

#include <QStringList>
#include <QTreeWidget>

// A list with columns whose Change comes exactly when the selection changes,
// by the user or by the program: adding rows selects nothing, and emptying a
// list with a selected row reports one change (Qt reports none). At most one
// row is selected; a click beside the rows may leave none.
//
// The keyboard starts from the row shown selected: a row selected by the
// program becomes the current row too, and with none selected there is no
// current row, so Down selects the first row (Qt would make the first row
// current when the list takes the focus, and Down would pick the second).
class ListBox : public QTreeWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // The headings; the columns named in hidden are not shown, the others
    // share the list's present width equally and can be resized.
    void SetColumns(const QStringList& headings, const QList<int>& hidden);

    void DeleteAllRows();
    // Appends an empty row and returns its position.
    int AddRow();
    int ListCount() const { return topLevelItemCount(); }

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void SetCellAlignment(int row, int column, Qt::Alignment alignment);

    int SelCount() const;
    // The selected row; -1 when none is.
    int ListIndex() const;
    // Selects the row and makes it the current one; -1, or a row that is not
    // there, leaves none selected and none current.
    void SetListIndex(int row);

signals:
    void Change();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    // The first column shown: a current cell in a hidden column would move
    // the selection to the wrong row.
    int FirstShownColumn() const;

    bool quiet_ = false;
};
