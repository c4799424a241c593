/*
 * Checks the tree list that shows a RecordDictionary as key and value rows: which rows a call to
 * set gives, what opening and closing a folder does, how values turn into text, and when a
 * selection change is signalled. A test builds a dictionary, from JSON text or key by key, hands
 * it over with set, and compares the rows, read back through RowsOf, with literal strings. OpenRow
 * stands in for a user opening folders. Dictionaries are held by shared pointer, so a test can
 * alter one after set and see what a later opening shows.
 */
#include "devtools/DictionaryList.h"
#include "devtools/DictionaryRows.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/RecordsByID.h"
#include "support/AppFixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <cmath>
#include <limits>

namespace {

using Dictionary = std::shared_ptr<RecordDictionary>;

// Text that does not parse fails the calling test but does not stop it: the caller then gets a new
// object from NewObject, so the pointer is not null and can be used without a check.
Dictionary Parsed(const char* json)
{
    const std::optional<RecordDictionary> parsed = JSONHelperClass().parse(QByteArrayView(json));
    EXPECT_TRUE(parsed.has_value()) << json;
    return std::make_shared<RecordDictionary>(parsed.value_or(JSONValue::NewObject()));
}

class DictionaryListTest : public AppFixture {
protected:
    // A window of its own: the fixture deletes every window at the end.
    DictionaryListTest() : list(*new DictionaryList()) { list.resize(600, 300); }
    DictionaryList& list;
};

TEST_F(DictionaryListTest, TwoHeadedColumnsTheKeysThreeHundredWide)
{
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), u"Key");
    EXPECT_EQ(list.headerItem()->text(1), u"Value");
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_EQ(list.columnWidth(0), 300);
    EXPECT_TRUE(list.header()->stretchLastSection());
    EXPECT_TRUE(list.rootIsDecorated());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);

    list.set(std::make_shared<RecordDictionary>());
    EXPECT_EQ(list.topLevelItemCount(), 0) << "an empty dictionary: the headings only";
    // Null has to be accepted like an empty dictionary; both leave the list without rows.
    list.set(nullptr);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(DictionaryListTest, NestedObjectsAndArraysOpenOneLevelAtATimeInTheirOwnOrder)
{
    // The keys are out of alphabetical order on both levels (zeta before alpha, b before a), so a
    // list that sorted them would fail the comparisons below.
    list.set(Parsed(R"({"zeta":"last letter","alpha":1,"list":[10,{"deep":[true]},[],"x"],)"
                    R"("object":{"b":2.5,"a":null,"inner":{}},"empty":[]})"));
    EXPECT_EQ(RowsOf(list), (QStringList{"zeta = last letter", "alpha = 1", "list/", "object/", "empty/"}))
        << "the dictionary's order, never sorted";
    EXPECT_EQ(list.topLevelItem(2)->childCount(), 0) << "a closed folder has no rows beneath it";

    // OpenRow returns the row of the last key, here the "list" folder itself. Closing that folder
    // drops its children but not the row, so the pointer can be used until the next set.
    QTreeWidgetItem* items = OpenRow(list, {"list"});
    EXPECT_EQ(RowsOf(list, items), (QStringList{"0 = 10", "1/", "2/", "3 = x"})) << "counted from 0";
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"list", "1"})), QStringList{"deep/"});
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"list", "1", "deep"})), QStringList{"0 = True"});
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"list", "2"})), QStringList()) << "an empty list opens to nothing";

    EXPECT_EQ(RowsOf(list, OpenRow(list, {"object"})), (QStringList{"b = 2.5", "a = ", "inner/"}))
        << "null shows as the empty text";
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"object", "inner"})), QStringList());
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"empty"})), QStringList());

    // At this point the inner folders "1", "deep" and "2" are open as well. Row "1" coming back
    // with no children shows that reopening builds the rows afresh and does not remember what was
    // open.
    items->setExpanded(false);
    EXPECT_EQ(items->childCount(), 0) << "closing drops the rows and everything below them";
    items->setExpanded(true);
    EXPECT_EQ(RowsOf(list, items), (QStringList{"0 = 10", "1/", "2/", "3 = x"}));
    EXPECT_EQ(items->child(1)->childCount(), 0) << "opened again, its inner folders start closed";

    list.set(Parsed(R"({"other":1})"));
    EXPECT_EQ(RowsOf(list), QStringList{"other = 1"}) << "a second set replaces the open folders too";
}

TEST_F(DictionaryListTest, EveryValueKindReadsThroughTheOneConversion)
{
    auto values = std::make_shared<RecordDictionary>(JSONValue::NewObject());
    values->SetValue("text", QStringLiteral("as it is \"quoted\""));
    values->SetValue("int", 42);
    // This is -(2^53 + 1), which a double cannot hold: a conversion by way of double would end in
    // 992 instead of 993.
    values->SetValue("long", qlonglong(-9007199254740993LL));
    values->SetValue("double", 0.1);
    values->SetValue("tiny", 1e-300);
    values->SetValue("infinite", std::numeric_limits<double>::infinity());
    values->SetValue("nan", std::nan(""));
    values->SetValue("false", false);
    values->SetValue("null", QVariant());
    values->SetValue("bytes", QByteArray("blob"));
    list.set(values);
    EXPECT_EQ(RowsOf(list), (QStringList{"text = as it is \"quoted\"", "int = 42", "long = -9007199254740993",
                                         "double = 0.1", "tiny = 1e-300", "infinite = INF", "nan = NAN",
                                         "false = False", "null = ", "bytes = blob"}));
}

TEST_F(DictionaryListTest, TheExcludeValueLeavesOutOneTopLevelKeyByItsTextIgnoringCase)
{
    // The keys "7" and "2.5" are there so that an int or a double can match by its text. The
    // lower-case "name" inside "Inner" shows whether the exclusion reaches below the top level.
    const Dictionary dictionary = Parsed(R"({"Name":"a","7":"seven","2.5":"x","Inner":{"name":"kept"},"true":1})");
    struct Case {
        // An invalid QVariant excludes nothing, as the first case shows.
        QVariant Exclude;
        QStringList Expected;
    };
    const Case cases[] = {
        {QVariant(), {"Name = a", "7 = seven", "2.5 = x", "Inner/", "true = 1"}},
        {QStringLiteral("name"), {"7 = seven", "2.5 = x", "Inner/", "true = 1"}},
        {QStringLiteral("NAME"), {"7 = seven", "2.5 = x", "Inner/", "true = 1"}},
        {7, {"Name = a", "2.5 = x", "Inner/", "true = 1"}},
        {2.5, {"Name = a", "7 = seven", "Inner/", "true = 1"}},
        {QStringLiteral("inner"), {"Name = a", "7 = seven", "2.5 = x", "true = 1"}},
        {QStringLiteral("missing"), {"Name = a", "7 = seven", "2.5 = x", "Inner/", "true = 1"}},
        {QStringLiteral(""), {"Name = a", "7 = seven", "2.5 = x", "Inner/", "true = 1"}},
    };
    for (const Case& c : cases) {
        list.set(dictionary, c.Exclude);
        EXPECT_EQ(RowsOf(list), c.Expected) << c.Exclude.toString().toStdString();
    }
    list.set(dictionary, QStringLiteral("name"));
    EXPECT_EQ(RowsOf(list, OpenRow(list, {"Inner"})), QStringList{"name = kept"}) << "the top level only";
}

TEST_F(DictionaryListTest, AFolderReadsItsContainerAsItIsAtEachOpening)
{
    auto shared = std::make_shared<RecordDictionary>();
    shared->SetValue("Name", QStringLiteral("Morphine"));
    auto root = std::make_shared<RecordDictionary>(JSONValue::NewObject());
    // Two kinds of container are covered: a record stored as a shared pointer, which the test can
    // change in place, and below it an object stored as a JSON value, which has to be replaced
    // under its key.
    root->SetValue("record", QVariant::fromValue(shared));
    root->SetValue("object", JSONValue::FromObject(*Parsed(R"({"a":1})")));
    list.set(root);
    EXPECT_EQ(RowsOf(list), (QStringList{"record/", "object/"})) << "a shared record is a folder too";

    QTreeWidgetItem* record = OpenRow(list, {"record"});
    EXPECT_EQ(RowsOf(list, record), QStringList{"Name = Morphine"});
    record->setExpanded(false);
    // Changed while the folder is closed and without another set, so the new "Info" row can come
    // only from reading the record again on opening.
    shared->SetValue("Info", QStringLiteral("added later"));
    record->setExpanded(true);
    EXPECT_EQ(RowsOf(list, record), (QStringList{"Name = Morphine", "Info = added later"}));

    QTreeWidgetItem* object = OpenRow(list, {"object"});
    object->setExpanded(false);
    RecordDictionary changed = JSONValue::NewObject();
    changed.SetValue("b", 2);
    // The key now holds a different object. A folder that had kept the container it was first
    // given would still show "a = 1", so the value has to be looked up again under its key.
    root->SetValue("object", JSONValue::FromObject(changed));
    object->setExpanded(true);
    EXPECT_EQ(RowsOf(list, object), QStringList{"b = 2"});

    object->setExpanded(false);
    // The top level is not rebuilt, so the row is still there although its value is now plain
    // text. Opening it must cope with that and add no rows.
    root->SetValue("object", QStringLiteral("no longer a container"));
    object->setExpanded(true);
    EXPECT_EQ(object->childCount(), 0) << "a folder whose container is gone opens to nothing";
}

TEST_F(DictionaryListTest, SelectionChangesAreReportedOnceAlsoWhenAFolderTakesTheSelectedRowAway)
{
    list.set(Parsed(R"({"a":{"b":1,"c":2},"d":3})"));
    // Attached after set, so the counts begin with a filled list and no selection.
    QSignalSpy changes(&list, &ListBox::Change);
    QTreeWidgetItem* folder = OpenRow(list, {"a"});
    EXPECT_EQ(changes.count(), 0) << "adding rows selects nothing";
    list.setCurrentItem(folder->child(1));
    EXPECT_EQ(changes.count(), 1);
    // The selected row "c" goes away with its folder. That has to give one signal, from 1 to 2,
    // and leave nothing selected; a selection that moved on to a neighbouring row would break the
    // check below.
    folder->setExpanded(false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    list.setCurrentItem(list.topLevelItem(1));
    EXPECT_EQ(changes.count(), 3);
    // Row "d" is selected here, so replacing the contents clears a selection and is signalled
    // once, from 3 to 4.
    list.set(Parsed(R"({"x":1})"));
    EXPECT_EQ(changes.count(), 4) << "emptying a list with a selection is one change";
}

}  // namespace
