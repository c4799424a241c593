#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// What sets the drug library window and the pump library window apart: the
// table behind them, their texts, their controls and their list's columns.
// One LibraryWindow builds either window from it.

struct LibraryControl {
    enum Kind { PushButton, GroupBox, List, TextField, DoubleField, IntegerField, TextArea, Label, CheckBox };
    enum Lock { L = 1, T = 2, R = 4, B = 8 };

    Kind ControlKind;
    QString Name;
    // Placed in the group box (its rectangle is still given from the window's corner).
    bool InGroup;
    QRect Rect;
    int Locks;
    bool Enabled = true;
    bool Visible = true;
    QString Text = {};
    QString Mask = {};
    int TextSize = 10;
};

struct LibraryColumn {
    QString Heading;
    // The record's column shown; empty for the record's identifier.
    QString Column;
    // A number pattern ("####.0000"); empty shows the value as text.
    QString Pattern = {};
};

struct LibraryDefinition {
    QString Title;
    QSize Size;
    QString Table;
    QString KeyColumn;
    // "<New Drug>": the name of a record New has just made.
    QString Placeholder;
    // "drug" or "pump", as the window's messages name a record.
    QString Noun;
    // Whether a name may be given to only one record.
    bool UniqueNames;
    // Names the name rule refuses besides the placeholder, ignoring case.
    QStringList ReservedNames;
    // Whether saving a record marked "DefaultPump" unmarks every other one.
    bool SingleDefault;
    QString ListName;
    QList<LibraryControl> Controls;
    QStringList TabOrder;
    QList<LibraryColumn> Columns;
};
