/*
 * Feeds short JSON texts to the reader and compares the values, key order and failures that come
 * back. Parse() hands bytes to a fresh JSONHelperClass, and an empty optional means the text was
 * refused. A() builds on it for texts that must parse and picks out member "a", so a case needs to
 * spell out just one value. The last tests cover parseWGY(), a flat reader with rules of its own:
 * it keeps simple top-level members and throws where parse() would return an empty optional.
 */
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/UnsupportedFormatException.h"

#include <QByteArray>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace {

std::optional<RecordDictionary> Parse(QByteArrayView utf8)
{
    return JSONHelperClass().parse(utf8);
}

// The value of member "a" of a text that must parse.
QVariant A(QByteArrayView utf8)
{
    const auto object = Parse(utf8);
    // ADD_FAILURE rather than ASSERT_TRUE, since a fatal assertion needs a function returning
    // void. The early return keeps the empty optional from being dereferenced below.
    if (!object) {
        ADD_FAILURE() << "did not parse: " << utf8.toByteArray().constData();
        return {};
    }
    // A null member reads as an invalid QVariant, so presence is checked by itself and not judged
    // from the value.
    EXPECT_TRUE(object->HasKey(QStringLiteral("a"))) << utf8.toByteArray().constData();
    return object->Value(QStringLiteral("a"));
}

TEST(JSONReader, TopLevelMustBeAnObject)
{
    // The last two start with a byte order mark and a form feed: neither counts as white space
    // before the opening brace.
    for (const char* text : {"", "   ", "\t\r\n", "[1]", "\"a\"", "1", "true", "null", "\xEF\xBB\xBF{}", "\f{}"})
        EXPECT_FALSE(Parse(text)) << text;
    for (const char* text : {"{}", "{ }", "{\n\t\r }", " \t\r\n{}"}) {
        const auto object = Parse(text);
        ASSERT_TRUE(object) << text;
        EXPECT_EQ(object->Count(), 0);
    }
}

TEST(JSONReader, IgnoresWhatFollowsTheTopObject)
{
    // Reading ends at the brace that closes the first object, so a second object is not merged in
    // and a stray bracket does no harm. parseWGY() is stricter about this, as its own test shows.
    for (const char* text : {"{\"a\":1}xyz", "{\"a\":1}{\"b\":2}", "{\"a\":1},", "{\"a\":1}]"}) {
        const auto object = Parse(text);
        ASSERT_TRUE(object) << text;
        EXPECT_EQ(object->Keys(), QStringList{QStringLiteral("a")});
    }
}

TEST(JSONReader, ObjectsKeepOrderAndExactNames)
{
    // "b" comes twice and "B" once: names differing in case are separate members, and the repeated
    // "b" stays in first place although its value comes from the end.
    const auto object = Parse(R"({"b":1,"a":{"y":null,"x":[]},"B":2,"b":3})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Keys(), QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")}));
    // A key that occurs again keeps the later value.
    EXPECT_EQ(object->Value(QStringLiteral("b")), QVariant(3));
    EXPECT_EQ(object->Value(QStringLiteral("B")), QVariant(2));
    const QVariant nested = object->Value(QStringLiteral("a"));
    ASSERT_TRUE(JSONValue::IsObject(nested));
    const auto inner = nested.value<RecordDictionary>();
    EXPECT_EQ(inner.Keys(), QStringList({QStringLiteral("y"), QStringLiteral("x")}));
    // A member whose value is null is there, holding nothing.
    EXPECT_TRUE(inner.HasKey(QStringLiteral("y")));
    EXPECT_FALSE(inner.Value(QStringLiteral("y")).isValid());
    // Exact names hold for nested objects too: "x" is there, "X" is not.
    EXPECT_FALSE(inner.HasKey(QStringLiteral("X")));
}

TEST(JSONReader, ArraysNestInOrder)
{
    const QVariant a = A(R"({"a" : [ [1, 2] , ["x"], [], null, {"k":true} ]})");
    ASSERT_TRUE(JSONValue::IsArray(a));
    const QVariantList items = a.toList();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].toList(), QVariantList({1, 2}));
    EXPECT_EQ(items[1].toList(), QVariantList({QStringLiteral("x")}));
    // toList() gives an empty list for a value that is no list as well, so the kind is checked
    // before the emptiness.
    EXPECT_TRUE(JSONValue::IsArray(items[2]));
    EXPECT_TRUE(items[2].toList().isEmpty());
    EXPECT_FALSE(items[3].isValid());
    EXPECT_TRUE(JSONValue::IsObject(items[4]));
}

// The expected value is a double for whole numbers too. That is exact here, since the whole
// numbers listed stay below 2^53.
struct NumberCase { const char* text; int type; double value; };

TEST(JSONReader, NumbersKeepTheirKind)
{
    // The spelling decides the kind, then the size: a fraction or an exponent makes a Double even
    // of a whole value, as 1e2 gives 100.0. Plain digits give an Int while they fit 32 bits and a
    // LongLong from there, so 2147483647 is an Int and 2147483648 is not. "-0" is an Int and loses
    // its sign.
    const NumberCase cases[] = {
        {"0", QMetaType::Int, 0}, {"-0", QMetaType::Int, 0}, {"42", QMetaType::Int, 42},
        {"2147483647", QMetaType::Int, 2147483647.0}, {"-2147483648", QMetaType::Int, -2147483648.0},
        {"2147483648", QMetaType::LongLong, 2147483648.0}, {"-2147483649", QMetaType::LongLong, -2147483649.0},
        {"1.0", QMetaType::Double, 1.0}, {"1e2", QMetaType::Double, 100.0}, {"1E+2", QMetaType::Double, 100.0},
        {"0.5", QMetaType::Double, 0.5}, {"-0.25", QMetaType::Double, -0.25}, {"0e5", QMetaType::Double, 0.0},
        {"1e-3", QMetaType::Double, 0.001}, {"1e007", QMetaType::Double, 1e7},
        {"123456789012345", QMetaType::LongLong, 123456789012345.0},
    };
    for (const auto& c : cases) {
        const QVariant value = A(QByteArray("{\"a\":") + c.text + "}");
        EXPECT_EQ(value.typeId(), c.type) << c.text;
        EXPECT_EQ(value.toDouble(), c.value) << c.text;
    }
}

// Whole numbers are read digit for digit, not through a double; beyond 64
// bits they are kept as a double instead of an undefined conversion.
TEST(JSONReader, WholeNumbersAreExactAndNeverOverflow)
{
    // This is 2^53 + 1, which a double cannot hold: read through one, it would end in 2 instead of
    // 3.
    EXPECT_EQ(A(R"({"a":9007199254740993})"), QVariant(qlonglong(9007199254740993LL)));
    EXPECT_EQ(A(R"({"a":9223372036854775807})"), QVariant(std::numeric_limits<qlonglong>::max()));
    EXPECT_EQ(A(R"({"a":-9223372036854775808})"), QVariant(std::numeric_limits<qlonglong>::min()));

    // One more than the largest qlonglong. The value is 2^63, a power of two, so the double still
    // holds it exactly.
    const QVariant beyond = A(R"({"a":9223372036854775808})");
    EXPECT_EQ(beyond.typeId(), QMetaType::Double);
    EXPECT_EQ(beyond.toDouble(), 9223372036854775808.0);
    const QVariant below = A(R"({"a":-123456789012345678901234567890})");
    EXPECT_EQ(below.typeId(), QMetaType::Double);
    EXPECT_EQ(below.toDouble(), -123456789012345678901234567890.0);

    // Exponents out of range do not fail the text: too large gives an infinity of the right sign,
    // too small gives zero. The writer refuses such an infinity, so a text like this can be read
    // but not written back.
    EXPECT_EQ(A(R"({"a":1e400})").toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(A(R"({"a":-1e400})").toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(A(R"({"a":1e-400})").toDouble(), 0.0);
}

TEST(JSONReader, MalformedNumbersFailTheWholeText)
{
    // Several of these would pass a general number conversion, such as "+1", ".5", "1." and "01".
    // The reader has to hold to the JSON grammar, which wants a digit on both sides of the point
    // and no leading zero.
    for (const char* number : {"01", "-01", "+1", ".5", "-.5", "1.", "1.e5", "1e", "1E", "1e+", "1e-", "-", "- 1",
                               "--1", "0x10", "1.2.3", "Infinity", "NaN"}) {
        EXPECT_FALSE(Parse(QByteArray("{\"a\":") + number + "}")) << number;
    }
}

TEST(JSONReader, StringsAndTheirEscapes)
{
    // In raw literals the backslashes reach the reader as they stand; in ordinary ones the
    // compiler has already turned them into characters.
    EXPECT_EQ(A(R"({"a":"\"\\\/\b\f\n\r\t"})"), QVariant(QStringLiteral("\"\\/\b\f\n\r\t")));
    EXPECT_EQ(A(R"({"a":"\u00e9"})").toString(), u"é");
    EXPECT_EQ(A(R"({"a":"\u00E9"})").toString().size(), 1);
    // The length is given because the text holds a NUL, at which fromUtf16 would otherwise stop.
    EXPECT_EQ(A(R"({"a":"x\u0000y"})").toString(), QString::fromUtf16(u"x\0y", 3));
    // An ordinary literal, so a real tab and line break stand inside the string. The reader takes
    // them, though the JSON grammar wants them escaped.
    EXPECT_EQ(A("{\"a\":\"tab\there\nline\"}").toString(), u"tab\there\nline");
    EXPECT_EQ(A("{\"a\":\"é 日本 😀\"}").toString(), u"é 日本 😀");
    // The first backslash escapes the second, so "u0041" is plain text and must not be decoded to
    // "A".
    EXPECT_EQ(A(R"({"a":"\\u0041"})").toString(), u"\\u0041");
    EXPECT_EQ(A(R"({"a":""})").toString(), u"");
    EXPECT_EQ(A(R"({"a":"ab\ncd\u0041"})").toString(), u"ab\ncdA");
    for (const char* bad : {R"(\x41)", R"(\N)", R"(\')", R"(\U0041)", R"(\u12)", R"(\u12G4)", R"(\uZ000)",
                            R"(\u-123)", R"(\u 123)"}) {
        EXPECT_FALSE(Parse(QByteArray("{\"a\":\"") + bad + "\"}")) << bad;
    }
    // The text ends inside a string, an escape or a name. In the last one the quote is escaped, so
    // the string takes in the brace and runs to the end.
    for (const char* cut : {"{\"a\":\"abc", "{\"a\":\"\\", "{\"a\":\"\\u00", "{\"a", "{\"a\":\"x\\\"}"})
        EXPECT_FALSE(Parse(cut)) << cut;
}

TEST(JSONReader, SurrogatePairsJoinAndLoneSurrogatesAreReplaced)
{
    EXPECT_EQ(A(R"({"a":"\ud83d\ude00"})").toString(), u"😀");
    EXPECT_EQ(A(R"({"a":"\uD834\uDD1E"})").toString(), u"𝄞");
    EXPECT_EQ(A(R"({"a":"\ud800"})").toString(), u"\uFFFD");
    EXPECT_EQ(A(R"({"a":"\udc00"})").toString(), u"\uFFFD");
    // The escape after a lone high surrogate is no second half, so it must survive as a character
    // of its own: "A" follows the replacement.
    EXPECT_EQ(A(R"({"a":"\ud800\u0041"})").toString(), u"\uFFFDA");
    EXPECT_EQ(A(R"({"a":"\udc00\ud800"})").toString(), u"\uFFFD\uFFFD");
    EXPECT_EQ(A(R"({"a":"\ud800x"})").toString(), u"\uFFFDx");
    // A broken escape fails the text even after a lone surrogate; it is not passed over as part of
    // the replacement.
    EXPECT_FALSE(Parse(R"({"a":"\ud800\uzzzz"})"));
}

TEST(JSONReader, InvalidUTF8InAStringReadsAsReplacement)
{
    // 0xE9 announces a three-byte sequence, but the closing quote follows. The quote must still
    // end the string and not be swallowed as a continuation byte.
    EXPECT_EQ(A("{\"a\":\"caf\xE9\"}").toString(), u"caf\uFFFD");
    // These bytes encode the surrogate U+D800, which UTF-8 forbids. How many replacements they
    // give is left open; there must be at least one.
    EXPECT_EQ(A("{\"a\":\"\xED\xA0\x80\"}").toString().count(u'\uFFFD') > 0, true);
}

TEST(JSONReader, LiteralsAreTheirLowerCaseLetters)
{
    const auto object = Parse(R"({"t":true,"f":false,"n":null})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Value(QStringLiteral("t")), QVariant(true));
    EXPECT_EQ(object->Value(QStringLiteral("f")), QVariant(false));
    EXPECT_TRUE(object->HasKey(QStringLiteral("n")));
    EXPECT_FALSE(object->Value(QStringLiteral("n")).isValid());
    // "truex" and "falsey" begin with a valid literal: matching the prefix is not enough, as the
    // letter left over must fail the text.
    for (const char* bad : {"True", "NULL", "tru", "fals", "nul", "truex", "falsey", "undefined"})
        EXPECT_FALSE(Parse(QByteArray("{\"a\":") + bad + "}")) << bad;
}

TEST(JSONReader, StructuralFaultsFailTheWholeText)
{
    // Among these are leniencies some readers allow: a comma before the closing bracket, single
    // quotes, bare names and comments. The last has a control character where white space could
    // stand.
    for (const char* text : {"{", "}", "{\"a\":1", "{\"a\":1,", "{\"a\":1,}", "{,}", "{\"a\" 1}", "{\"a\"::1}", "{\"a\":}",
                             "{\"a\":1 \"b\":2}", "{a:1}", "{'a':1}", "{1:1}", "{\"a\":[1,]}", "{\"a\":[,1]}",
                             "{\"a\":[1}", "{\"a\":[1 2]}", "{\"a\":[}]", "{\"a\":1 /* c */}", "{\x01\"a\":1}"}) {
        EXPECT_FALSE(Parse(text)) << text;
    }
}

// Deep nesting used to recurse without bound; now it ends in a failure.
TEST(JSONReader, NestingDeeperThanTheLimitFails)
{
    const int limit = JSONHelperClass::MaximumDepth;
    // The outer object counts as a level, so limit - 1 arrays inside it just reach the limit and
    // one more passes it. The objects below count alike, with "{}" as the innermost level.
    QByteArray arrays512 = "{\"a\":" + QByteArray(limit - 1, '[') + QByteArray(limit - 1, ']') + "}";
    QByteArray arrays513 = "{\"a\":" + QByteArray(limit, '[') + QByteArray(limit, ']') + "}";
    EXPECT_TRUE(Parse(arrays512));
    EXPECT_FALSE(Parse(arrays513));

    QByteArray objects512 = QByteArray("{\"a\":").repeated(limit - 1) + "{}" + QByteArray(limit - 1, '}');
    QByteArray objects513 = QByteArray("{\"a\":").repeated(limit) + "{}" + QByteArray(limit, '}');
    EXPECT_TRUE(Parse(objects512));
    EXPECT_FALSE(Parse(objects513));

    // Never closed, so these would fail at any limit. What matters is that the reader returns at
    // all: a call per level would exhaust the stack on a million of them.
    EXPECT_FALSE(Parse("{\"a\":" + QByteArray(1000000, '[')));
    EXPECT_FALSE(Parse(QByteArray("{\"a\":").repeated(1000000)));
}

TEST(JSONReader, TextAndBytesReadAlike)
{
    const auto fromText = JSONHelperClass().parse(QStringView(u"{\"Größe\":\"ü\",\"n\":[1.5]}"));
    // The literal is split before "e", which is a hex digit and would otherwise be read as part of
    // \x9F.
    const auto fromBytes = Parse("{\"Gr\xC3\xB6\xC3\x9F" "e\":\"\xC3\xBC\",\"n\":[1.5]}");
    ASSERT_TRUE(fromText);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(*fromText, *fromBytes);
    EXPECT_EQ(JSONHelperClass().parseORIGINALWITHOUTTRYCATCH(u"{\"a\":1}"), JSONHelperClass().parse(u"{\"a\":1}"));
    EXPECT_FALSE(JSONHelperClass().parseORIGINALWITHOUTTRYCATCH(u"[1]"));
}

// The product server's checks read on background threads, each call with its
// own objects: nothing is shared between calls.
TEST(JSONReader, ReadsOnSeveralThreadsAtOnce)
{
    const QByteArray text = R"({"a":[1,2.5,"x\n\u00e9",{"b":null}],"c":"\ud83d\ude00"})";
    const auto expected = Parse(text);
    // Two empty optionals compare equal, so without this a reader failing everywhere would pass;
    // the threads also dereference it.
    ASSERT_TRUE(expected);
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // One object per thread, used for all of its 500 rounds, so state left over from one
            // call to the next would show up as a mismatch too.
            JSONHelperClass json;
            for (int i = 0; i < 500; ++i) {
                if (json.parse(text) != expected) ++mismatches;
                if (json.parse(json.serialize(*expected)) != expected) ++mismatches;
            }
        });
    }
    // The threads refer to locals of this test, so they must end before it does, and before the
    // count is read.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(JSONReader, FlatReaderKeepsSimpleTopLevelMembers)
{
    // Of the seven members five stay, since the object and the array are dropped. "12" turns into
    // a number while "12.50" stays text; true becomes the text "true", and null an empty text
    // rather than an invalid value.
    const RecordDictionary flat = JSONHelperClass().parseWGY(
        u"{\"n\":2.5,\"s\":\"12\",\"t\":\"12.50\",\"b\":true,\"z\":null,\"o\":{\"x\":1},\"l\":[1]}");
    EXPECT_EQ(flat.Count(), 5);
    EXPECT_EQ(flat.Value(QStringLiteral("n")), QVariant(2.5));
    EXPECT_EQ(flat.Value(QStringLiteral("s")), QVariant(12.0));
    EXPECT_EQ(flat.Value(QStringLiteral("t")), QVariant(QStringLiteral("12.50")));
    EXPECT_EQ(flat.Value(QStringLiteral("b")), QVariant(QStringLiteral("true")));
    EXPECT_EQ(flat.Value(QStringLiteral("z")), QVariant(QString()));
    EXPECT_FALSE(flat.HasKey(QStringLiteral("o")));
    EXPECT_EQ(JSONHelperClass().parseWGY(u"[1,2]").Count(), 0);
    EXPECT_ANY_THROW(JSONHelperClass().parseWGY(u"{\"a\":"));
}

// The flat reader lists the members as the text gives them, not sorted.
TEST(JSONReader, FlatReaderKeepsTheOrderOfTheText)
{
    // "skip" holds an array and leaves no gap in the order. "Alpha" and "alpha" stay apart, so
    // names are exact here as well.
    const RecordDictionary flat = JSONHelperClass().parseWGY(
        u" {\"zeta\":1,\"Alpha\":\"x\",\"skip\":[1],\"mid\":null,\"beta\":false,\"alpha\":2.5,\"zeta\":3}\r\n");
    EXPECT_EQ(flat.Keys(), QStringList({QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("mid"),
                                        QStringLiteral("beta"), QStringLiteral("alpha")}));
    // A name that occurs again keeps its first place and its last value.
    EXPECT_EQ(flat.Value(QStringLiteral("zeta")), QVariant(3.0));
    EXPECT_EQ(flat.Value(QStringLiteral("Alpha")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(flat.Value(QStringLiteral("alpha")), QVariant(2.5));
}

TEST(JSONReader, FlatReaderRefusesWhatIsNotOneJSONText)
{
    // The first object followed by "x" or "{}" is refused here, while parse() accepts such texts.
    // A bare string or number is refused too.
    for (const char16_t* text : {u"", u"  ", u"{\"a\":1}x", u"{\"a\":1}{}", u"[1]]", u"\"a\"", u"1", u"[1,]",
                                 u"{\"a\":[}"}) {
        EXPECT_THROW(JSONHelperClass().parseWGY(text), UnsupportedFormatException) << QString::fromUtf16(text).toStdString();
    }
    EXPECT_EQ(JSONHelperClass().parseWGY(u"{\"a\":1} \t\r\n").Count(), 1);
    // An array is a valid text for this reader, but it has no top-level members, and those of the
    // objects inside are not lifted out.
    EXPECT_EQ(JSONHelperClass().parseWGY(u" [{\"a\":1}] ").Count(), 0);
}

}  // namespace
