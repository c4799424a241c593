/*
 * Pins down two ordered containers: RecordDictionary, which maps names to values, and RecordsByID,
 * which maps IDs to shared records. Both keep the order in which keys were first added and can be
 * read by position as well as by key. They differ in sharing: a copied dictionary is independent,
 * while a record taken from RecordsByID is the very one stored there. Two bulk routes, SetValues
 * and FromMembers, are held to the results of setting values singly and must refuse lists of
 * unequal length.
 */
#include "base/RecordDictionary.h"
#include "base/RecordsByID.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordDictionary, LooksUpIgnoringCaseAndKeepsSpellingAndOrder)
{
    RecordDictionary record;
    record.SetValue(QStringLiteral("DrugID"), QStringLiteral("A1"));
    record.SetValue(QStringLiteral("Name"), QStringLiteral("Morphine"));
    record.SetValue(QStringLiteral("MaximumDose"), 20.0);
    // Meets the existing key "Name": only the value is replaced, while the first spelling and the
    // position stay.
    record.SetValue(QStringLiteral("name"), QStringLiteral("Baclofen"));

    EXPECT_EQ(record.Keys(), QStringList({QStringLiteral("DrugID"), QStringLiteral("Name"), QStringLiteral("MaximumDose")}));
    EXPECT_EQ(record.Value(QStringLiteral("NAME")).toString(), u"Baclofen");
    EXPECT_EQ(record.Value(QStringLiteral("maximumdose")).toDouble(), 20.0);
    EXPECT_TRUE(record.Value(QStringLiteral("Missing")).isNull());
    EXPECT_EQ(record.Value(QStringLiteral("Missing"), 7).toInt(), 7);
    // Positions count from 0, and a missing key gives -1.
    EXPECT_EQ(record.IndexOf(QStringLiteral("maximumDOSE")), 2);
    EXPECT_EQ(record.IndexOf(QStringLiteral("Missing")), -1);

    EXPECT_TRUE(record.Remove(QStringLiteral("drugid")));
    EXPECT_FALSE(record.HasKey(QStringLiteral("DrugID")));
    EXPECT_EQ(record.KeyAt(0), u"Name");
    // Removing the first key moves the later ones down, here from 2 to 1. The lookup by name must
    // follow, or it would read a neighbour's value.
    EXPECT_EQ(record.IndexOf(QStringLiteral("MaximumDose")), 1);
    EXPECT_EQ(record.Value(QStringLiteral("MaximumDose")).toDouble(), 20.0);
}

TEST(RecordsByID, KeepsReadOrderAndSharesRecords)
{
    RecordsByID records;
    auto pump = std::make_shared<RecordDictionary>();
    pump->SetValue(QStringLiteral("Model"), QStringLiteral("A"));
    records.Insert(QStringLiteral("ff"), pump);
    records.Insert(QStringLiteral("00"), std::make_shared<RecordDictionary>());
    records.Insert(QStringLiteral("7a"), std::make_shared<RecordDictionary>());
    // Sorting would put "00" first; the order of insertion is what counts.
    EXPECT_EQ(records.Keys(), QStringList({QStringLiteral("ff"), QStringLiteral("00"), QStringLiteral("7a")}));

    // One record, two owners: a change through one is seen through the other.
    RecordPtr current = records.Value(QStringLiteral("ff"));
    current->SetValue(QStringLiteral("Model"), QStringLiteral("B"));
    EXPECT_EQ(records.ValueAt(0)->Value(QStringLiteral("model")).toString(), u"B");

    // IDs are matched exactly, unlike the names inside a record.
    EXPECT_FALSE(records.Contains(QStringLiteral("FF")));
    EXPECT_TRUE(records.Remove(QStringLiteral("00")));
    EXPECT_EQ(records.KeyAt(1), u"7a");
    // A removed ID gives a null pointer, so callers must check before they use the record.
    EXPECT_EQ(records.Value(QStringLiteral("00")), nullptr);
}

}  // namespace

TEST(RecordDictionary, SetValuesReplacesEveryValueAndCopiesShareNothingTheyChange)
{
    RecordDictionary keys;
    // Null values make this a template that carries only keys and their order; the copies below
    // are filled from it.
    keys.SetValue(QStringLiteral("Name"), QVariant());
    keys.SetValue(QStringLiteral("Dose"), QVariant());
    RecordDictionary first = keys;
    // Values are matched to keys by position: "Morphine" goes to Name and 0.25 to Dose.
    first.SetValues({QStringLiteral("Morphine"), 0.25});
    RecordDictionary second = keys;
    second.SetValues({QStringLiteral("Clonidine"), 0.05});
    second.SetValue(QStringLiteral("dose"), 1.0);
    EXPECT_EQ(first.Value(QStringLiteral("NAME")), QVariant(QStringLiteral("Morphine")));
    EXPECT_EQ(first.Value(QStringLiteral("Dose")), QVariant(0.25));
    EXPECT_EQ(second.Value(QStringLiteral("Dose")), QVariant(1.0));
    EXPECT_TRUE(keys.Value(QStringLiteral("Name")).isNull());
    EXPECT_THROW(first.SetValues({QStringLiteral("only one")}), std::invalid_argument);
    // The mismatch is found before anything is written, so the old values survive the exception.
    EXPECT_EQ(first.Value(QStringLiteral("Name")), QVariant(QStringLiteral("Morphine")));
}

namespace {

// FromMembers must make what SetValue one member at a time makes.
TEST(RecordDictionary, FromMembersIsSetValueInOneGo)
{
    struct Case {
        Qt::CaseSensitivity match;
        QStringList keys;
    };
    // Repeated keys are the point here. With case ignored, Name, Info, NAME, info, Dose take the
    // values 0 to 4 and end as Name 2, Info 3, Dose 4: the first spelling with the last value.
    const Case cases[] = {
        {Qt::CaseSensitive, {}},
        {Qt::CaseSensitive, {"a", "b", "c"}},
        {Qt::CaseSensitive, {"b", "a", "B", "b"}},
        {Qt::CaseInsensitive, {"Name", "Info", "NAME", "info", "Dose"}},
        {Qt::CaseInsensitive, {"x", "x", "x"}},
    };
    for (const Case& c : cases) {
        QList<QVariant> values;
        RecordDictionary expected(c.match);
        for (qsizetype i = 0; i < c.keys.size(); ++i) {
            // Using the position as value makes every value different, so it shows which of
            // several equal keys won.
            values.append(int(i));
            expected.SetValue(c.keys.at(i), int(i));
        }
        const RecordDictionary made = RecordDictionary::FromMembers(c.keys, values, c.match);
        EXPECT_EQ(made, expected) << c.keys.join(u',').toStdString();
        for (const QString& key : c.keys) EXPECT_EQ(made.Value(key), expected.Value(key)) << key.toStdString();
        // Shows that the case rule itself was carried over: "NAME" is found in a record holding
        // "Name" only when case is ignored.
        EXPECT_EQ(made.HasKey(QStringLiteral("NAME")), expected.HasKey(QStringLiteral("NAME")));
    }
    EXPECT_THROW(RecordDictionary::FromMembers({QStringLiteral("a")}, {}, Qt::CaseSensitive), std::invalid_argument);
}

}  // namespace
