/*
 * Checks how a popup finds, adds and chooses rows, and which keys and wheel turns it leaves alone.
 * Most tests fill their own popup through Drugs, which selects row 0, so an unwanted move shows as
 * another index. Spies on Change are connected after that selection, because SetListIndex raises
 * the signal too and would spoil the counts.
 */
#include "widgets/PopupMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Drug names as the library orders them: capitals sort first.
PopupMenu& Drugs(PopupMenu& popup)
{
    for (const char* row : {"<Select Drug>", "Bupivacaine", "Clonidine", "Hydromorphone", "Morphine", "morphine"})
        popup.AddRow(QString::fromLatin1(row));
    popup.SetListIndex(0);
    return popup;
}

TEST(PopupMenu, FindRowPrefersTheExactNameAndFallsBackToLetterCase)
{
    PopupMenu popup;
    Drugs(popup);
    // This lands in row 6, behind "Clonidine" in row 2. The exact "CLONIDINE" must skip the
    // earlier row, while "clonidine" matches neither exactly and takes row 2.
    popup.AddRow(QStringLiteral("CLONIDINE"));
    const struct {
        const char* text;
        int row;
    } cases[] = {
        {"morphine", 5},       // not the "Morphine" listed before it
        {"Morphine", 4},
        {"MORPHINE", 4},       // no exact name: the first that differs in case only
        {"CLONIDINE", 6},
        {"clonidine", 2},
        {"<select drug>", 0},
        {"Morph", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(popup.FindRow(QString::fromLatin1(c.text)), c.row) << c.text;
}

TEST(PopupMenu, RowsAddedTogetherAreTheRowsAddedOneByOne)
{
    const QStringList texts {QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), QStringLiteral("morphine"),
                             QStringLiteral("Clonidine")};
    const QStringList keys {QString(), QStringLiteral("id1"), QStringLiteral("id2")};  // the last row has none
    PopupMenu oneByOne, together;
    QSignalSpy oneByOneChanges(&oneByOne, &PopupMenu::Change), togetherChanges(&together, &PopupMenu::Change);
    // value() returns an empty string past the end of the list, so row 3 gets an empty key just as
    // row 0 does.
    for (qsizetype i = 0; i < texts.size(); ++i) oneByOne.AddRow(texts[i], keys.value(i));
    together.AddRows(texts, keys);
    for (PopupMenu* popup : {&oneByOne, &together}) {
        EXPECT_EQ(popup->count(), 4);
        EXPECT_EQ(popup->ListIndex(), -1) << "adding selects nothing";
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(popup->itemText(row), texts[row]);
            // An empty key must be stored as no data at all, not as a valid empty string.
            EXPECT_EQ(popup->itemData(row).isValid(), !keys.value(row).isEmpty()) << row;
        }
        popup->SetListIndex(2);
        EXPECT_EQ(popup->Key(), u"id2");
        // Rows added to a popup with a row selected leave it selected.
        popup->AddRows({QStringLiteral("Ziconitide"), QStringLiteral("Sufentanil")}, {QStringLiteral("id9")});
        EXPECT_EQ(popup->ListIndex(), 2);
        EXPECT_EQ(popup->count(), 6);
        // The second batch has two texts and one key: "Ziconitide" in row 4 takes id9, and
        // "Sufentanil" in row 5 has none.
        popup->SetListIndex(4);
        EXPECT_EQ(popup->Key(), u"id9");
        EXPECT_EQ(popup->itemText(5), u"Sufentanil");
    }
    // The two are SetListIndex(2) and SetListIndex(4); choosing a row from code raises Change as
    // well.
    EXPECT_EQ(oneByOneChanges.count(), 2);
    EXPECT_EQ(togetherChanges.count(), 2) << "a change for each selection, none for the rows";
    together.AddRows({});
    EXPECT_EQ(together.count(), 6);
}

TEST(PopupMenu, KeysHeldWithAltCtrlOrMetaChooseNoRow)
{
    PopupMenu popup;
    Drugs(popup);
    QSignalSpy changes(&popup, &PopupMenu::Change);
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::MetaModifier),
                                             Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)}) {
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_B, Qt::Key_C, Qt::Key_M, Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown}) {
            // Only Alt alone is skipped; Alt+Shift+Down is still sent and must choose nothing.
            if (key == Qt::Key_Down && held == Qt::AltModifier) continue;  // opens the list, below
            // Letters carry the text a keyboard would send, as Key_H is 7 past Key_A and gives
            // "h"; the other keys carry none.
            const QString text = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(u'a' + (key - Qt::Key_A))) : QString();
            QKeyEvent press(QEvent::KeyPress, key, held, text);
            // Sending the event directly keeps it at hand afterwards. A key event starts out
            // accepted, so the check below passes only if the popup ignores it.
            QApplication::sendEvent(&popup, &press);
            EXPECT_FALSE(press.isAccepted()) << "left to the window and its menus: " << key;
            EXPECT_EQ(popup.ListIndex(), 0) << key << " with " << held.toInt();
        }
    }
    EXPECT_EQ(changes.count(), 0);

    // A plain key still chooses, and says so.
    QTest::keyClick(&popup, Qt::Key_H);
    // H goes from row 0 to row 3 and Down then to row 4, which makes the two changes counted
    // below.
    EXPECT_EQ(popup.Text(), u"Hydromorphone");
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.Text(), u"Morphine");
    EXPECT_EQ(changes.count(), 2);
}

TEST(PopupMenu, AltDownStillOpensTheListWhereAltLettersChooseNothing)
{
    PopupMenu popup;
    Drugs(popup);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QTest::keyClick(&popup, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(popup.view()->isVisible()) << "Alt+Down opens the list";
    // The open list handles its own keys, so this press goes to the view and not to the popup.
    QTest::keyClick(popup.view(), Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(popup.view()->currentIndex().row(), 0) << "Alt+H moves nothing in the open list";
    // Return takes the highlighted row, so a highlight moved by Alt+H would end up as the
    // selection.
    QTest::keyClick(popup.view(), Qt::Key_Return);
    EXPECT_EQ(popup.ListIndex(), 0);
    EXPECT_EQ(popup.Text(), u"<Select Drug>");
}

TEST(PopupMenu, TheWheelIsLeftToTheWindow)
{
    PopupMenu popup;
    Drugs(popup);
    QSignalSpy changes(&popup, &PopupMenu::Change);
    // An angle of -120 is one notch down, which would move an ordinary combo box from row 0 to row
    // 1. Starting at the first row leaves room for that move, so a popup that handled the wheel
    // would be caught.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&popup, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(popup.ListIndex(), 0);
    EXPECT_EQ(changes.count(), 0);
}

}  // namespace
