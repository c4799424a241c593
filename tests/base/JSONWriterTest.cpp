/*
 * Checks the text the JSON writer produces, first against exact expected strings and then by
 * reading it back. Object() and Compact() keep the cases short, and Indented() switches off the
 * writer's compact flag, which is on by default. Values JSON has no form for make serialize()
 * throw, while the variants taking a pointer return an empty text. The round trip at the end
 * compares through Same(), which is stricter than QVariant's own equality, and Qt's JSON parser
 * serves as a second reader.
 */
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/RecordsByID.h"
#include "base/UnsupportedFormatException.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

RecordDictionary Object(std::initializer_list<std::pair<const char*, QVariant>> members)
{
    // NewObject() and not a plain RecordDictionary, which looks names up ignoring case and so
    // would not keep "a" and "A" apart.
    RecordDictionary object = JSONValue::NewObject();
    for (const auto& [key, value] : members) object.SetValue(QString::fromUtf8(key), value);
    return object;
}

QString Compact(const QVariant& value)
{
    return JSONHelperClass().SerializeValue(value);
}

QString Indented(const RecordDictionary& object)
{
    JSONHelperClass writer;
    writer.compact = false;
    return writer.serialize(object);
}

TEST(JSONWriter, EmptyContainersInBothForms)
{
    EXPECT_EQ(JSONHelperClass().serialize(JSONValue::NewObject()), u"{}");
    EXPECT_EQ(Indented(JSONValue::NewObject()), u"{}");
    // Empty containers close on the line they open on, in the indented form too.
    const RecordDictionary withEmpty = Object({{"a", QVariantList()}, {"o", JSONValue::FromObject(JSONValue::NewObject())}});
    EXPECT_EQ(JSONHelperClass().serialize(withEmpty), u"{\"a\":[],\"o\":{}}");
    EXPECT_EQ(Indented(withEmpty), u"{\n  \"a\":[],\n  \"o\":{}\n}");
}

TEST(JSONWriter, IndentedFormOneMemberOrItemPerLine)
{
    const RecordDictionary object = Object({{"a", 1}, {"b", QVariantList({true, QVariant()})}});
    // Two blanks per level, and none after the colon. An item of a list inside a member stands at
    // level two, so four blanks in.
    EXPECT_EQ(Indented(object), u"{\n  \"a\":1,\n  \"b\":[\n    true,\n    null\n  ]\n}");
    EXPECT_EQ(JSONHelperClass().serialize(object), u"{\"a\":1,\"b\":[true,null]}");
    const RecordDictionary nested = Object({{"o", JSONValue::FromObject(Object({{"x", QVariantList({1})}}))}});
    EXPECT_EQ(Indented(nested), u"{\n  \"o\":{\n    \"x\":[\n      1\n    ]\n  }\n}");
}

TEST(JSONWriter, KeepsMemberOrder)
{
    RecordDictionary record;  // a record, looked up ignoring case
    record.SetValue(QStringLiteral("Zeta"), 1);
    record.SetValue(QStringLiteral("alpha"), 2);
    record.SetValue(QStringLiteral("Mid"), 3);
    EXPECT_EQ(JSONHelperClass().serialize(record), u"{\"Zeta\":1,\"alpha\":2,\"Mid\":3}");
}

TEST(JSONWriter, EscapesExactlyTheListedCharacters)
{
    EXPECT_EQ(Compact(QStringLiteral("a/b")), u"\"a\\/b\"");
    EXPECT_EQ(Compact(QStringLiteral("say \"hi\"")), u"\"say \\\"hi\\\"\"");
    // The input is a backslash and the letter n, not a line break, so just the backslash is
    // doubled. Taking the pair for an escape already made would change the text.
    EXPECT_EQ(Compact(QStringLiteral("back\\n")), u"\"back\\\\n\"");
    EXPECT_EQ(Compact(QStringLiteral("\b\f\n\r\t")), u"\"\\b\\f\\n\\r\\t\"");
    // Other control characters and everything beyond ASCII as they stand.
    EXPECT_EQ(Compact(QStringLiteral("\x01\x1f")), QStringLiteral("\"\x01\x1f\""));
    EXPECT_EQ(JSONHelperClass().SerializeUTF8(QStringLiteral("é😀")), QByteArray("\"\xC3\xA9\xF0\x9F\x98\x80\""));
    // Member names go through the same escaping as string values.
    EXPECT_EQ(JSONHelperClass().serialize(Object({{"a/\"b", 1}})), u"{\"a\\/\\\"b\":1}");
}

struct DoubleCase { double value; const char* text; };

TEST(JSONWriter, DoublesAlwaysValidJSON)
{
    // A whole value keeps ".0", so that it reads back as a double, and no exponent is written even
    // for 1e20 or 1e-07. Digits past the fifteenth decimal are rounded away: 4e-16 becomes 0.0,
    // and -0.9999999999999999 carries over the point to -1.0. A result of zero has no minus sign,
    // whether it came from -0.0 or from -4e-16.
    const DoubleCase cases[] = {
        {10.0, "10.0"}, {2.5, "2.5"}, {-0.25, "-0.25"}, {0.5, "0.5"}, {-0.5, "-0.5"}, {5.0, "5.0"}, {0.0, "0.0"},
        {-0.0, "0.0"}, {1.0 / 3.0, "0.333333333333333"}, {-2.0 / 3.0, "-0.666666666666667"}, {0.1, "0.1"},
        {1e-07, "0.0000001"}, {4e-16, "0.0"}, {-4e-16, "0.0"}, {123456789012345.0, "123456789012345.0"},
        {-1234.5678, "-1234.5678"}, {1e20, "100000000000000000000.0"}, {-0.9999999999999999, "-1.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Compact(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(Compact(QVariant(1.5f)), u"1.5");
}

TEST(JSONWriter, WholeNumbersAsDigits)
{
    EXPECT_EQ(Compact(0), u"0");
    // Written as a difference because 2147483648 does not fit an int, so the plain literal would
    // have a wider type and test another case.
    EXPECT_EQ(Compact(-2147483647 - 1), u"-2147483648");
    EXPECT_EQ(Compact(std::numeric_limits<qlonglong>::min()), u"-9223372036854775808");
    // Unsigned values must not pass through a signed type of the same width: this one would come
    // out as -1, and 4000000000u below as -294967296.
    EXPECT_EQ(Compact(std::numeric_limits<qulonglong>::max()), u"18446744073709551615");
    EXPECT_EQ(Compact(4000000000u), u"4000000000");
}

TEST(JSONWriter, RefusesWhatJSONCannotHold)
{
    const double refused[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : refused) {
        const RecordDictionary object = Object({{"a", value}});
        EXPECT_THROW(JSONHelperClass().serialize(object), UnsupportedFormatException);
        // The same failure, reported differently: serialize() throws, while this one returns an
        // empty text. A caller of it has to check for that, since even an empty object gives "{}".
        EXPECT_EQ(JSONHelperClass().serializeORIGINAL(&object), u"");
    }
    const RecordDictionary withDate = Object({{"a", QDate(2024, 1, 1)}});
    EXPECT_THROW(JSONHelperClass().serialize(withDate), UnsupportedFormatException);
    EXPECT_EQ(JSONHelperClass().serializeORIGINAL(&withDate), u"");
    EXPECT_EQ(JSONHelperClass().serializeORIGINALWITHOUTTRYCATCH(&withDate), u"");
    // A null pointer gives an empty text as well, so the result does not tell it from a value that
    // was refused.
    EXPECT_EQ(JSONHelperClass().serializeORIGINAL(nullptr), u"");
    EXPECT_THROW(Compact(QByteArray("bytes")), UnsupportedFormatException);
}

TEST(JSONWriter, NullsBooleansListsAndSharedRecords)
{
    auto shared = std::make_shared<RecordDictionary>();
    shared->SetValue(QStringLiteral("Name"), QStringLiteral("P"));
    // Three kinds of nothing end up as null: an invalid QVariant, a nullptr and an empty
    // RecordPtr. A shared record is written as the object it points to.
    const RecordDictionary object = Object({{"n", QVariant()}, {"z", QVariant::fromValue(nullptr)}, {"f", false},
                                            {"l", QStringList({QStringLiteral("x")})}, {"r", QVariant::fromValue(shared)},
                                            {"none", QVariant::fromValue(RecordPtr())}});
    EXPECT_EQ(JSONHelperClass().serialize(object),
              u"{\"n\":null,\"z\":null,\"f\":false,\"l\":[\"x\"],\"r\":{\"Name\":\"P\"},\"none\":null}");
    EXPECT_EQ(JSONHelperClass().serializeORIGINAL(&object), JSONHelperClass().serialize(object));
}

// Exact comparison: same kinds, same values, bit for bit for doubles.
::testing::AssertionResult Same(const QVariant& a, const QVariant& b)
{
    // QVariant's == compares numbers across kinds, so an int 1 equals a double 1.0. Checking the
    // kind first catches a number that changed type on the way, and lets the branches below look
    // at just one side.
    if (a.metaType() != b.metaType())
        return ::testing::AssertionFailure() << "kinds differ: " << a.typeName() << " and " << b.typeName();
    if (JSONValue::IsObject(a)) {
        const auto x = a.value<RecordDictionary>(), y = b.value<RecordDictionary>();
        // Equal key lists mean equal length and order, so the loop can compare by position.
        if (x.Keys() != y.Keys()) return ::testing::AssertionFailure() << "members differ";
        for (qsizetype i = 0; i < x.Count(); ++i) {
            // Each level adds its place as the failure is handed up, so the message leads from the
            // innermost value outwards, as in "at 0 in list in deep".
            if (auto r = Same(x.ValueAt(i), y.ValueAt(i)); !r) return r << " in " << x.KeyAt(i).toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    if (JSONValue::IsArray(a)) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size()) return ::testing::AssertionFailure() << "lengths differ";
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (auto r = Same(x[i], y[i]); !r) return r << " at " << i;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.typeId() == QMetaType::Double) {
        // The sign is compared apart because 0.0 == -0.0. A NaN equals nothing, so it fails here
        // even against itself.
        if (std::signbit(a.toDouble()) == std::signbit(b.toDouble()) && a.toDouble() == b.toDouble())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << a.toDouble() << " != " << b.toDouble();
    }
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString().toStdString() << " != " << b.toString().toStdString();
}

TEST(JSONWriter, ReaderGivesBackWhatTheWriterWrote)
{
    // The values are chosen to survive exactly. 1.0 / 3.0 would come back as another double after
    // the writer's rounding, and -0.0 as 0.0. The qlonglong values lie outside the 32-bit range,
    // since a smaller one would be read back as an int and differ in kind. The control characters
    // need their count of 13 because a NUL stands among them.
    const QVariantList values = {
        QStringLiteral("plain"), QStringLiteral("é 日本語 😀 – ü"), QStringLiteral("a/b//c"), QStringLiteral("\\/\"'"),
        QString::fromUtf16(u"\x01\x02\x1f\x7f\b\f\n\r\t\0end", 13), QString(), 0.1, -0.5, 1e-07, 123456789012345.0, 10.0, 0.0,
        -1234.5678, 2.5e-10, 0, -1, 2147483647, -2147483647 - 1, qlonglong(123456789012345), qlonglong(2147483648LL),
        std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::min(), true, false, QVariant(),
        QVariantList(), QVariantList({1, QVariantList({2, QVariantList({3, QVariantList()})}), QStringLiteral("x")}),
        JSONValue::FromObject(Object({{"deep", JSONValue::FromObject(Object({{"list", QVariantList({0.25, QVariant()})}}))}})),
        JSONValue::FromObject(JSONValue::NewObject()),
    };
    RecordDictionary table = JSONValue::NewObject();
    // The slash and the é put the names through escaping and UTF-16 text as well; the index keeps
    // them distinct, so no value replaces another.
    for (qsizetype i = 0; i < values.size(); ++i) table.SetValue(QStringLiteral("k%1/é").arg(i), values[i]);
    table.SetValue(QStringLiteral("all"), values);

    for (bool compact : {true, false}) {
        JSONHelperClass writer;
        writer.compact = compact;
        const QString text = writer.serialize(table);
        const auto back = JSONHelperClass().parse(text);
        ASSERT_TRUE(back) << text.toStdString();
        // Member order is part of the comparison, so this also fails if writing or reading
        // reorders the table.
        EXPECT_TRUE(Same(JSONValue::FromObject(*back), JSONValue::FromObject(table)));
    }
}

// What the writer writes, another JSON reader takes as well, except for the
// raw control characters it leaves unescaped.
TEST(JSONWriter, OutputIsJSONForQtToo)
{
    const RecordDictionary object = Object({{"s", QStringLiteral("a/b \"q\" é\n")}, {"d", -0.5}, {"i", qlonglong(1) << 40},
                                            {"l", QVariantList({0.1, true, QVariant()})}});
    for (bool compact : {true, false}) {
        JSONHelperClass writer;
        writer.compact = compact;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(writer.serialize(object).toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
        // The writer escapes the slash as "\/"; Qt has to give back the plain one.
        EXPECT_EQ(document.object().value(QStringLiteral("s")).toString(), u"a/b \"q\" é\n");
        EXPECT_EQ(document.object().value(QStringLiteral("d")).toDouble(), -0.5);
    }
}

TEST(JSONValue, TextForms)
{
    EXPECT_EQ(JSONValue::Text(QVariant()), u"");
    EXPECT_EQ(JSONValue::Text(QStringLiteral("12.50")), u"12.50");
    EXPECT_EQ(JSONValue::Text(true), u"true");
    // Unlike the writer, which gives "10.0", this form drops the fraction of a whole double.
    // Strings likewise come without quotes or escapes.
    EXPECT_EQ(JSONValue::Text(10.0), u"10");
    EXPECT_EQ(JSONValue::Text(0.1), u"0.1");
    EXPECT_EQ(JSONValue::Text(qlonglong(1) << 40), u"1099511627776");
    // A list has no plain text, so it takes the compact JSON form, and the string inside it is
    // quoted and escaped after all.
    EXPECT_EQ(JSONValue::Text(QVariantList({1, QStringLiteral("a/b")})), u"[1,\"a\\/b\"]");
}

}  // namespace
