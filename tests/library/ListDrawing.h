#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class ListBox;

// What a list draws, as its style is asked to draw it: each heading with the
// room and type it is drawn in, and each cell with the room the style leaves
// its text. The list is painted once per call of Paint.
namespace ListDrawing {

struct Heading {
    QString Text;
    QRect Room;
    int Flags;
    QFont Font;
};

struct Cell {
    int Row;
    int Column;
    QString Text;
    // The cell's box in the viewport, and the part its text must fit in
    // (wider text is elided).
    QRect Box;
    QRect TextRoom;
    QFont Font;
};

struct Picture {
    QList<Heading> Headings;
    QList<Cell> Cells;
};

Picture Paint(ListBox& list);

// Each fault of what the list draws now, in words: a shown heading not drawn,
// drawn with other words, past its room or the list's edge, or below 7
// pixels; a cell of the columns given not drawn in a row in view, drawn
// past the list's edge or in less room than its text needs. Empty when
// everything is whole.
QStringList Faults(ListBox& list, const QList<int>& wholeColumns);

// The widths of the shown columns added up.
int ShownWidth(const ListBox& list);

}  // namespace ListDrawing
