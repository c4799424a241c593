#pragma once

#include "widgets/ChoiceTree.h"

#include <QStringList>
#include <memory>

class TextWidthCache;
class WrappingHeaderView;

// A list with columns whose Change comes exactly when the selection changes,
// by the user or by the program: adding rows selects nothing, and emptying a
// list with a selected row reports one change (Qt reports none). At most one
// row is selected; a click beside the rows may leave none.
//
// The keyboard starts from the row shown selected: a row selected by the
// program becomes the current row too, and with none selected there is no
// current row, so Down selects the first row (Qt would make the first row
// current when the list takes the focus, and Down would pick the second).
//
// Lists given their columns by SetColumns show them whole: the shown columns
// share the width beside the vertical scroll bar, whether or not it is shown,
// a column of figures is never narrower than its widest figure, and a heading
// wider than its column wraps onto further lines of a taller heading row, in
// a smaller type only where one word alone is too wide (WrappingHeaderView).
// A cell too narrow for its text shows its start and its end (ChoiceTree),
// and the whole text is the tooltip over it.
class ListBox : public ChoiceTree {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // The headings; the columns named in hidden are not shown, the others
    // share the list's width equally and can be resized. The cells of the
    // columns named in figures are always drawn whole.
    void SetColumns(const QStringList& headings, const QList<int>& hidden, const QList<int>& figures = {});

    // The least width the column is given: its heading's longest word at
    // the smallest type, and in a column of figures its widest cell whole.
    int ColumnNeed(int column) const;

    void DeleteAllRows();
    // Appends an empty row and returns its position.
    int AddRow();
    // Appends a row for each list of cell texts, each cell aligned as its
    // column is given, in one insertion: a long list fills in time linear in
    // its cells, with no change told for each cell.
    void AddRows(const QList<QStringList>& rows, const QList<Qt::Alignment>& alignments);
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
    // Also the viewport's, which narrows when the vertical scroll bar shows.
    void resizeEvent(QResizeEvent* event) override;
    // A new font or style measures the figures afresh.
    void changeEvent(QEvent* event) override;

private:
    // The width the shown columns share: the viewport's, the scroll bar
    // left out when it is shown.
    int SharedWidth() const;
    // Equal shares, each at least its column's need; the heading row follows.
    void ShareWidth();
    // A column resized by the user keeps its need, and the columns right of
    // it give way so that none runs past the list's edge.
    void KeepColumnsInside(int column);
    // Makes the heading row tall enough for its headings at their widths.
    void FitHeadings();
    QList<int> ShownColumns() const;
    // What a cell's box takes beside its text.
    int CellMargin() const;
    // The width of a cell that shows the text whole. A list of thousands of
    // rows holds few different figures: each text is measured once, in the
    // widths every control of the list's font shares (TextWidthCache).
    int CellNeed(const QString& text);
    // Keeps the need of a figure given to the column; true when the column
    // is now narrower than it.
    bool NoteFigure(int column, const QString& text);

    // The first column shown: a current cell in a hidden column would move
    // the selection to the wrong row.
    int FirstShownColumn() const;

    WrappingHeaderView* headings_;
    bool quiet_ = false;
    // Set by SetColumns: the list shares its width among its columns.
    bool sharing_ = false;
    bool arranging_ = false;
    int sharedWidth_ = -1;
    QList<bool> figures_;
    // The widest cell of each column of figures since the list was emptied.
    QList<int> cellNeeds_;
    // In the list's font and style as they are; made on first use.
    std::shared_ptr<TextWidthCache> widths_;
    int cellMargin_ = -1;
};
