#pragma once

#include <QStringList>
#include <QTreeWidget>

// A list with columns whose Change comes exactly when the selection changes,
// by the user or by the program: adding rows selects nothing, and emptying a
// list with a selected row reports one change (Qt reports none). At most one
// row is selected; a click beside the rows may leave none.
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
    // Selects the row; -1, or a row that is not there, leaves none selected.
    void SetListIndex(int row);

signals:
    void Change();

private:
    bool quiet_ = false;
};
