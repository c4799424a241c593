/*
 * Exercises a table of rows with a cursor that moves forward and can be sent back to the first
 * row. Fields of the current row are read by name or by position, and rows can be turned into
 * separate records, singly or keyed by a column. The tests fix what happens at the edges: past the
 * last row, outside the columns, with repeated column names and when a record is changed
 * afterwards.
 */
#include "base/RecordSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// AppendRow throws when a row's length does not fit the columns, so a badly written table ends the
// test at once. The cursor of the result stands on the first row.
RecordSet Rows(const QStringList& columns, const QList<QList<QVariant>>& rows)
{
    RecordSet set(columns);
    for (const QList<QVariant>& row : rows) set.AppendRow(row);
    return set;
}

TEST(RecordSet, StepsThroughRowsAndReadsFieldsByNameOrPosition)
{
    RecordSet set = Rows({QStringLiteral("DrugID"), QStringLiteral("Name"), QStringLiteral("MaximumDose")},
                         {{QStringLiteral("A"), QStringLiteral("Morphine"), 15.0},
                          {QStringLiteral("B"), QStringLiteral("Clonidine"), QVariant()}});
    EXPECT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(set.FieldCount(), 3);
    // Columns count from 1 here, unlike the positions in a RecordDictionary. With three columns, 0
    // and 4 are both outside and give an empty name.
    EXPECT_EQ(set.FieldName(2), u"Name");
    EXPECT_EQ(set.FieldName(0), QString());
    EXPECT_EQ(set.FieldName(4), QString());
    EXPECT_EQ(set.Field(QStringLiteral("name")), QVariant(QStringLiteral("Morphine")));
    EXPECT_EQ(set.IdxField(3), QVariant(15.0));
    EXPECT_TRUE(set.IdxField(0).isNull());
    EXPECT_TRUE(set.Field(QStringLiteral("Nothing")).isNull());
    set.MoveNext();
    EXPECT_EQ(set.Field(QStringLiteral("DrugID")), QVariant(QStringLiteral("B")));
    EXPECT_TRUE(set.Field(QStringLiteral("MaximumDose")).isNull());
    set.MoveNext();
    EXPECT_TRUE(set.AtEnd());
    // Moving on from the end is harmless: the cursor stays there, and fields read as null.
    set.MoveNext();
    EXPECT_TRUE(set.AtEnd());
    EXPECT_TRUE(set.IdxField(1).isNull());
    EXPECT_EQ(set.CurrentRecord(), nullptr);
    set.MoveFirst();
    EXPECT_FALSE(set.AtEnd());
    EXPECT_THROW(set.AppendRow({1}), std::invalid_argument);
}

TEST(RecordSet, RecordsHoldEveryFieldAndAreTheirOwn)
{
    RecordSet set = Rows({QStringLiteral("DrugID"), QStringLiteral("Name")},
                         {{QStringLiteral("A"), QStringLiteral("Morphine")},
                          {QStringLiteral("B"), QStringLiteral("Clonidine")},
                          {qlonglong(7), QStringLiteral("Numbered")}});
    // The column is found with case ignored, and its values become text IDs, so the number 7 is
    // stored under "7".
    const RecordsByID records = set.RecordsBy(QStringLiteral("drugid"));
    EXPECT_EQ(records.Keys(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("7")}));
    RecordPtr b = records.Value(QStringLiteral("B"));
    EXPECT_EQ(b->Keys(), QStringList({QStringLiteral("DrugID"), QStringLiteral("Name")}));
    EXPECT_EQ(b->Value(QStringLiteral("Name")), QVariant(QStringLiteral("Clonidine")));

    // Changing a record must reach neither the table nor records made from it later.
    b->SetValue(QStringLiteral("Name"), QStringLiteral("Changed"));
    set.MoveNext();
    EXPECT_EQ(set.Field(QStringLiteral("Name")), QVariant(QStringLiteral("Clonidine")));
    EXPECT_EQ(set.CurrentRecord()->Value(QStringLiteral("Name")), QVariant(QStringLiteral("Clonidine")));
    EXPECT_EQ(records.Value(QStringLiteral("A"))->Value(QStringLiteral("Name")), QVariant(QStringLiteral("Morphine")));
}

TEST(RecordSet, ColumnsOfOneNameShareOneKeyButKeepTheirPositions)
{
    RecordSet set = Rows({QStringLiteral("Name"), QStringLiteral("name"), QStringLiteral("Info")},
                         {{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("info")}});
    EXPECT_EQ(set.IdxField(1), QVariant(QStringLiteral("first")));
    EXPECT_EQ(set.IdxField(2), QVariant(QStringLiteral("second")));
    // By name the leftmost column wins, so this reads "first".
    EXPECT_EQ(set.Field(QStringLiteral("NAME")), QVariant(QStringLiteral("first")));
    const RecordPtr record = set.CurrentRecord();
    // The record is filled from left to right: "second" replaces "first" under the shared key,
    // leaving 2 keys for 3 columns.
    EXPECT_EQ(record->Count(), 2);
    EXPECT_EQ(record->Value(QStringLiteral("Name")), QVariant(QStringLiteral("second")));
    EXPECT_EQ(record->Value(QStringLiteral("Info")), QVariant(QStringLiteral("info")));
}

}  // namespace
