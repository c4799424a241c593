/*
 * Stands in for the user at a library window by sending Qt mouse and key events to its widgets,
 * and looks past the window into the tables through the application's database helper. SetUp must
 * run before the rest, since db() goes through the application. Checks that fail with ASSERT leave
 * only the helper they stand in, so a caller that must stop too has to test for that itself.
 */
#include "library/LibraryFixture.h"

#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "library/LibraryWindow.h"
#include "widgets/ListBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>

void LibraryFixture::SetUp()
{
    // The base comes first: InitDatabase and db() may need the application it sets up.
    AppFixture::SetUp();
    InitDatabase();
}

DatabaseHelperClass& LibraryFixture::db()
{
    return *app().DatabaseHelper();
}

QVariant LibraryFixture::Stored(const QString& select, const QVariantList& values)
{
    const auto rows = db().SQLSelect(select, values);
    EXPECT_TRUE(rows) << select.toStdString();
    if (!rows || rows->AtEnd()) return {};
    return rows->IdxField(1);
}

void LibraryFixture::Execute(const QString& statement)
{
    db().SQLExecute(statement);
    // The error is read before the commit; on a failure the function returns here and nothing is
    // committed.
    ASSERT_FALSE(db().GetDatabaseError()) << statement.toStdString();
    db().TransactionCommit();
}

void LibraryFixture::Click(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

void LibraryFixture::Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // With text to type, the first character replaces the selection; empty text has no such key,
    // so Backspace clears the field.
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        // A character beyond ASCII comes as a keyboard of its script types it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
    }
}

void LibraryFixture::Type(QTextEdit* area, const QString& text)
{
    area->setFocus();
    area->selectAll();
    QTest::keyClick(area, Qt::Key_Backspace);
    QTest::keyClicks(area, text);
}

void LibraryFixture::CloseBoxAnsweredNo(LibraryWindow* window)
{
    // The answer is queued first, because close() asks its question before it returns.
    responder->ThenPress(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ActionPushButton()->text(), u"Update");
}

void LibraryFixture::ChooseRow(ListBox* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr) << "no row " << row;
    // The row is scrolled into view first, as the click goes to the viewport at the row's place in
    // it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

int LibraryFixture::RowNamed(ListBox* list, const QString& name)
{
    for (int row = 0; row < list->ListCount(); ++row) {
        // Column 0 holds the identifier. Of rows with the same name, the first is returned.
        if (list->Cell(row, 1) == name) return row;
    }
    return -1;
}

QStringList LibraryFixture::Rows(ListBox* list)
{
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < list->columnCount(); ++column) cells.append(list->Cell(row, column));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

QRect LibraryFixture::WindowRect(QWidget* window, QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}
