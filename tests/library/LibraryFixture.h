#pragma once

#include "support/AppFixture.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseHelperClass;
class LibraryWindow;
class ListBox;
class QAbstractButton;
class QLineEdit;
class QTextEdit;

// A seeded database, and the user's hands on a library window: clicks, typing
// and choosing rows, as a user would, plus direct looks into the table.
class LibraryFixture : public AppFixture {
protected:
    void SetUp() override;

    DatabaseHelperClass& db();
    // The first column of the first row; null when there is none.
    QVariant Stored(const QString& select, const QVariantList& values = {});
    // Runs a statement and commits it (a trigger that makes writes fail).
    void Execute(const QString& statement);

    static void Click(QAbstractButton* button);
    // Replaces the field's whole text by typing.
    static void Type(QLineEdit* field, const QString& text);
    static void Type(QTextEdit* area, const QString& text);
    // Closes the window by its close box and answers the question about
    // unsaved edits with No: the window stays open, still editing.
    void CloseBoxAnsweredNo(LibraryWindow* window);
    // Clicks the row.
    static void ChooseRow(ListBox* list, int row);
    // The row whose "Name" column reads the name; -1 when none does.
    static int RowNamed(ListBox* list, const QString& name);
    // The control's rectangle from the window's corner, whatever its parent.
    static QRect WindowRect(QWidget* window, QWidget* control);
    // Every row's shown cells (all but the identifier), joined by "|".
    static QStringList Rows(ListBox* list);
};
