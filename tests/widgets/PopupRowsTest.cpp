#include "widgets/PopupRows.h"

#include "widgets/PopupMenu.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QStringList Texts(const QComboBox& popup)
{
    QStringList texts;
    for (int row = 0; row < popup.count(); ++row) texts << popup.itemText(row);
    return texts;
}

QStringList Keys(const QComboBox& popup)
{
    QStringList keys;
    for (int row = 0; row < popup.count(); ++row) keys << popup.itemData(row).toString();
    return keys;
}

// What a popup does with its rows through the toolkit's own calls, also the
// ones this program does not make, keeps the texts and keys side by side.
TEST(PopupRows, ThePopupsOwnRowCallsKeepTextsAndKeysTogether)
{
    PopupMenu popup;
    ASSERT_NE(qobject_cast<PopupRows*>(popup.model()), nullptr);
    popup.AddRows({QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), QStringLiteral("Clonidine")},
                  {QString(), QStringLiteral("m1"), QStringLiteral("c1")});
    popup.insertItem(1, QStringLiteral("Bupivacaine"), QStringLiteral("b1"));
    popup.addItem(QStringLiteral("Ziconitide"));
    popup.insertItem(0, QStringLiteral("First"));
    EXPECT_EQ(Texts(popup), (QStringList {QStringLiteral("First"), QStringLiteral("<Select Drug>"),
                                          QStringLiteral("Bupivacaine"), QStringLiteral("Morphine"),
                                          QStringLiteral("Clonidine"), QStringLiteral("Ziconitide")}));
    EXPECT_EQ(Keys(popup), (QStringList {QString(), QString(), QStringLiteral("b1"), QStringLiteral("m1"),
                                         QStringLiteral("c1"), QString()}));
    EXPECT_FALSE(popup.itemData(1).isValid()) << "a row without a key has none";
    EXPECT_EQ(popup.findData(QStringLiteral("c1")), 4);
    EXPECT_EQ(popup.findText(QStringLiteral("Morphine")), 3);

    popup.removeItem(2);
    popup.setItemText(0, QStringLiteral("Renamed"));
    popup.setItemData(4, QStringLiteral("z1"));
    EXPECT_EQ(Texts(popup), (QStringList {QStringLiteral("Renamed"), QStringLiteral("<Select Drug>"),
                                          QStringLiteral("Morphine"), QStringLiteral("Clonidine"),
                                          QStringLiteral("Ziconitide")}));
    EXPECT_EQ(Keys(popup), (QStringList {QString(), QString(), QStringLiteral("m1"), QStringLiteral("c1"),
                                         QStringLiteral("z1")}));

    // The selected row follows the rows that move under it.
    popup.SetListIndex(3);
    popup.insertItem(0, QStringLiteral("New first"));
    EXPECT_EQ(popup.Text(), u"Clonidine");
    EXPECT_EQ(popup.Key(), u"c1");
    QSignalSpy changes(&popup, &PopupMenu::Change);
    popup.DeleteAllRows();
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(popup.ListIndex(), -1);
    EXPECT_EQ(changes.count(), 1);
}

// Two popups filled from the same lists keep their own rows when one of
// them changes.
TEST(PopupRows, PopupsFilledFromOneListChangeApart)
{
    const QStringList names {QStringLiteral("Morphine"), QStringLiteral("Clonidine")};
    const QStringList ids {QStringLiteral("m1"), QStringLiteral("c1")};
    PopupMenu first, second;
    first.AddRows(names, ids);
    second.AddRows(names, ids);
    first.setItemText(0, QStringLiteral("Hydromorphone"));
    first.setItemData(1, QStringLiteral("h1"));
    first.AddRows({QStringLiteral("Fentanyl")}, {QStringLiteral("f1"), QStringLiteral("beyond its rows")});
    EXPECT_EQ(Texts(second), names);
    EXPECT_EQ(Keys(second), ids);
    EXPECT_EQ(Texts(first), (QStringList {QStringLiteral("Hydromorphone"), QStringLiteral("Clonidine"),
                                          QStringLiteral("Fentanyl")}));
    EXPECT_EQ(Keys(first), (QStringList {QStringLiteral("m1"), QStringLiteral("h1"), QStringLiteral("f1")}));
    EXPECT_EQ(names, (QStringList {QStringLiteral("Morphine"), QStringLiteral("Clonidine")}));
}

}  // namespace

// Finding a row by text or key in the packed rows finds what Qt's own
// search finds in a plain popup of the same rows, whatever the case, the
// flags, doubled names or rows without a key.
TEST(PopupRows, FindsTheRowsQtsOwnSearchFinds)
{
    const QStringList names {QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), QStringLiteral("morphine"),
                             QStringLiteral("Morphine"), QString(), QStringLiteral("Baclofen 500 \u00B5g/ml")};
    const QStringList ids {QString(), QStringLiteral("m1"), QStringLiteral("M1"), QStringLiteral("m2"), QString(),
                           QStringLiteral("b1")};
    PopupMenu packed;
    packed.AddRows(names, ids);
    QComboBox plain;
    for (qsizetype i = 0; i < names.size(); ++i)
        plain.addItem(names[i], ids[i].isEmpty() ? QVariant() : QVariant(ids[i]));
    const QStringList sought {QStringLiteral("Morphine"), QStringLiteral("morphine"), QStringLiteral("MORPHINE"),
                              QString(), QStringLiteral("Baclofen 500 \u03BCg/ml"), QStringLiteral("Baclofen 500 \u00B5g/ml"),
                              QStringLiteral("m1"), QStringLiteral("M1"), QStringLiteral("b1"), QStringLiteral("Morph")};
    const Qt::MatchFlags flags[] = {Qt::MatchExactly | Qt::MatchCaseSensitive, Qt::MatchExactly,
                                    Qt::MatchFixedString, Qt::MatchFixedString | Qt::MatchCaseSensitive,
                                    Qt::MatchStartsWith};
    for (const QString& text : sought) {
        for (const Qt::MatchFlags flag : flags) {
            SCOPED_TRACE(text.toStdString() + ", flags " + std::to_string(flag.toInt()));
            EXPECT_EQ(packed.findText(text, flag), plain.findText(text, flag));
            EXPECT_EQ(packed.findData(text, Qt::UserRole, flag), plain.findData(text, Qt::UserRole, flag));
        }
    }
    // The exact name first, else the first of the same letters in any case
    // (the micro sign folds to Greek mu).
    const QList<std::pair<QString, int>> found {{QStringLiteral("Morphine"), 1}, {QStringLiteral("morphine"), 2},
                                                {QStringLiteral("MORPHINE"), 1}, {QString(), 4},
                                                {QStringLiteral("Baclofen 500 \u03BCg/ml"), 5},
                                                {QStringLiteral("Morph"), -1}};
    for (const auto& [text, row] : found) EXPECT_EQ(packed.FindRow(text), row) << text.toStdString();
}
