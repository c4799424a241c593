#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

// The main window as designed: its controls in the order the window makes
// them, which is the order the record binding walks. MainWindow builds itself
// from this table; the drug rows are described once and built row by row.

struct MainWindowControl {
    // DrugRows stands for the rows from FirstRow to LastRow, each built from
    // the row table in the box named as the parent.
    enum Kind { GroupBox, Label, RowNumber, Picture, Panel, Popup, Slider, DoubleField, IntegerField, TextField, DrugRows };
    // Whether a field is typed into or shows a result; only a typed field
    // takes its mask.
    enum Input { Typed, Result, TypedInIndependentRow };

    Kind ControlKind;
    // A row number's name is this with the row appended ("Label10").
    QString Name;
    // Empty for the content area.
    QString Parent = {};
    // From the content area's corner, whatever the parent. In the row table
    // the top is counted from the row's line.
    QRect Rect = {};
    // A caption, a field's starting text, or a popup's placeholder row.
    QString Text = {};
    QString Mask = {};
    // Pixels of the design font; 0 leaves the toolkit's font.
    int TextSize = 10;
    // None leaves the toolkit's alignment.
    Qt::Alignment Alignment = {};
    bool Enabled = true;
    Input Entry = Typed;
    bool Visible = true;
    bool WordWrap = false;
    QPixmap (*Image)() = nullptr;
    // Registered by row, as a member of the window's drug-row arrays.
    bool Indexed = false;
    // Only the independent drug's row (row 0) has it.
    bool IndependentOnly = false;
    int FirstRow = 0;
    int LastRow = -1;
};

struct MainWindowLayout {
    QSize ContentSize;
    QList<MainWindowControl> Controls;
    // One drug row; the line of each row is RowTop.
    QList<MainWindowControl> RowControls;
    // Focus order by name; "DrugRows" stands for every row in turn, each
    // taking RowTabOrder less the controls it does not have.
    QStringList TabOrder;
    QStringList RowTabOrder;

    static const MainWindowLayout& Design();
    // The size of a row's drug popup, the narrowest place a drug name is shown.
    static QSize DrugPopupSize();
    // The line of a drug row: row 0 in the independent-drug box, the others
    // 45 pixels apart in the dependent-drug box.
    static int RowTop(int row) { return row == 0 ? 198 : 277 + 45 * (row - 1); }
};
