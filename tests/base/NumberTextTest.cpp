/*
 * Tables of cases pin down how numbers become text and are read back: shortest text, the number at
 * the start of a text, pattern formatting, decimal and whole number reading, and narrowing to 32
 * bits. Each row pairs an input with the exact result expected. The tests share nothing that
 * changes, so their order does not matter. NaN is checked apart wherever doubles are compared, as
 * it equals nothing, itself included.
 */
#include "base/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Used both ways: the value must print as the text, and the text must read back as the value.
struct ShortCase { double value; const char* text; };

TEST(NumberText, ShortestTextReadsBackToTheSameDouble)
{
    const ShortCase cases[] = {
        {0.1, "0.1"}, {5.0, "5"}, {-2.5, "-2.5"}, {1e-07, "1e-07"}, {123456789012345.0, "123456789012345"},
        {0.30000000000000004, "0.30000000000000004"}, {inf, "INF"}, {-inf, "-INF"}, {nan, "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::FromDouble(c.value), QString::fromLatin1(c.text)) << c.text;
        const double back = NumberText::LeadingNumber(QString::fromLatin1(c.text));
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(back));
        else EXPECT_EQ(back, c.value) << c.text;
    }
    // About 5400 quotients, few with a short decimal form: a writer that stopped at 15 digits
    // would fail here.
    for (double v = -1000.0; v < 1000.0; v += 0.37) {
        EXPECT_EQ(NumberText::LeadingNumber(NumberText::FromDouble(v / 7.0)), v / 7.0);
    }
}

struct LeadingCase { const char* text; double value; };

TEST(NumberText, LeadingNumberTakesTheNumberAtTheStart)
{
    // Reading stops where the number can't go on: "1e" gives 1, its exponent having no digits, and
    // "0x10" gives the 0 before the x. Without a digit, as in "-" or ".", the result is 0.
    const LeadingCase cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {" 5", 5}, {"-.5", -0.5}, {".5", 0.5}, {"5.", 5}, {"+3", 3},
        {"1e3", 1000}, {"1e", 1}, {"2E-2x", 0.02}, {"1.5e+2", 150}, {"-", 0}, {".", 0}, {"30 days", 30},
        {"INF", inf}, {"-INF", -inf}, {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0},
        {"1,5", 1}, {"0x10", 0},
        // Only the program's own words are numbers: a text that merely
        // starts with them is not.
        {"Info", 0}, {"inf", 0}, {"-inf", 0}, {"nano", 0}, {"nan", 0}, {"INFO", 0}, {"NANA", 0},
        {"INF1", 0}, {"INF days", inf}, {"+INF", inf},
        // Fifteen digits and fewer, and more: the same double as a full
        // decimal reading gives.
        {"123456789012345", 123456789012345.0}, {"0.000000000000001", 1e-15},
        {"9999.9999", 9999.9999}, {"0.1234567890123456", 0.1234567890123456},
        {"1234567890123456789", 1234567890123456789.0}, {"-0", -0.0}, {"0.30000000000000004", 0.30000000000000004},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_TRUE(std::isnan(NumberText::LeadingNumber(u"NAN")));
}

struct FormatCase { double value; const char* pattern; const char* text; };

TEST(NumberText, PatternFormatting)
{
    // A 0 in the pattern is a digit always shown, a # after the point one shown only if needed:
    // under ####.0###, 2.25 stays 2.25 and 2.0 keeps one decimal. The # signs before the point set
    // no limit on whole digits. A value that rounds to zero loses its minus, so -0.2 gives 0.
    const FormatCase cases[] = {
        {0.5, "####.0000", "0.5000"},
        {12.345678, "####.0000", "12.3457"},
        {0.0, "####.0000", "0.0000"},
        {-0.5, "####.0000", "-0.5000"},
        {123456.5, "####.0000", "123456.5000"},
        {2.0, "####.0###", "2.0"},
        {2.25, "####.0###", "2.25"},
        {0.00001, "####.0###", "0.0"},
        {0.0, "####", "0"},
        {0.4, "####", "0"},
        {12.6, "####", "13"},
        {-3.2, "####", "-3"},
        {-0.2, "####", "0"},
        {0.1, "-0.0##############", "0.1"},
        {-0.5, "-0.0##############", "-0.5"},
        {1e-07, "-0.0##############", "0.0000001"},
        {3.0, "-0.0##############", "3.0"},
        {-1234.5678, "-0.0##############", "-1234.5678"},
        {0.1 + 0.2, "-0.0##############", "0.3"},
        {10.0 / 3.0, "####.0000", "3.3333"},
        {0.5 * 2 + 0.6, "####.0000", "1.6000"},
        {1e22, "####", "10000000000000000000000"},
        {2.4, "0.000", "2.400"},
        {0.0, "0.000", "0.000"},
        {4096.4, "0", "4096"},
        {3944000000.0, "#", "3944000000"},
        // Either side of where one rounding of the double serves.
        {4.5e11 + 0.5, "####.0000", "450000000000.5000"},
        {4.5e11 + 0.123456, "####.0000", "450000000000.1235"},
        {123456789.00005, "####.0000", "123456789.0000"},
        {inf, "####.0000", "INF"},
        {-inf, "0.000", "-INF"},
        {nan, "####", "NAN"},
    };
    // Rounding goes by the double, not the digits typed: the one nearest 123456789.00005 lies just
    // below the half, at about .00004999, and so gives .0000.
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " with " << c.pattern;
    }
}

struct DecimalCase { const char* text; double value; };

// Beyond the double range a decimal text saturates; a long run of zeros after
// the point used to read as an infinity.
TEST(NumberText, DecimalTextSaturatesTheRightWay)
{
    // These strings need names because the table keeps only their c_str() pointers, which must
    // stay valid through the loop.
    const std::string tinyFraction = "0." + std::string(400, '0') + "1";
    const std::string hugeWhole = std::string(400, '9');
    const std::string tinyNegative = "-0." + std::string(400, '0') + "5";
    // The exponent can't be judged alone: 0.001e311 is 1e308 and fits, though 1e311 would not. The
    // longest exponents exceed 64 bits and must still saturate, not wrap.
    const DecimalCase cases[] = {
        {"0.5", 0.5}, {"-0.25", -0.25}, {"1e2", 100}, {"1E+2", 100}, {"1e-3", 0.001}, {"-0", -0.0},
        {"1e400", inf}, {"-1e400", -inf}, {"1e-400", 0}, {"0.001e311", 1e308}, {"1000e-311", 1e-308},
        {"1e99999999999999999999", inf}, {"1e-99999999999999999999", 0}, {"0.000e999", 0},
        {tinyFraction.c_str(), 0}, {hugeWhole.c_str(), inf}, {tinyNegative.c_str(), -0.0},
    };
    for (const auto& c : cases) {
        const double value = NumberText::DecimalToDouble(c.text);
        EXPECT_EQ(value, c.value) << c.text;
        // -0.0 equals 0.0, so only the sign bit shows that a tiny negative text keeps its minus.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
    EXPECT_EQ(NumberText::LeadingNumber(QString::fromStdString(tinyFraction + " mg")), 0.0);
}

TEST(NumberText, WholeNumbers)
{
    std::int64_t value = 7;
    // The lowest value has no positive counterpart in 64 bits, so reading its digits as a positive
    // number first would overflow.
    EXPECT_TRUE(NumberText::DecimalToInt64("-9223372036854775808", value));
    EXPECT_EQ(value, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(NumberText::DecimalToInt64("9223372036854775807", value));
    EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max());
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "", "-", "1.5", "12x", "+1"}) {
        // Set anew for each text, the 7 shows that a refused text leaves the caller's value
        // untouched.
        value = 7;
        EXPECT_FALSE(NumberText::DecimalToInt64(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
    EXPECT_EQ(NumberText::FromInteger(std::int64_t(-42)), u"-42");
    EXPECT_EQ(NumberText::FromInteger(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
    EXPECT_EQ(NumberText::FromInteger(std::numeric_limits<std::uint64_t>::max()), u"18446744073709551615");
}

struct IntCase { double value; std::int32_t result; };

TEST(NumberText, ToInt32TruncatesAndSaturates)
{
    // Casting a double outside the int range is undefined in C++, so NaN and large values must be
    // caught before the cast.
    const IntCase cases[] = {
        {nan, 0}, {inf, 2147483647}, {-inf, -2147483647 - 1}, {3e9, 2147483647}, {-3e9, -2147483647 - 1},
        {2147483647.9, 2147483647}, {2.9, 2}, {-2.9, -2}, {0.99, 0}, {-0.0, 0}, {3.0, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt32(c.value), c.result) << c.value;
}

}  // namespace

// What a user wrote as text shows a digit before each point that begins a
// figure; a point after a letter or a digit is no such point.
TEST(NumberText, UserTextShowsADigitBeforeEachPointThatBeginsAFigure)
{
    // In "about .25-.75 years" a space and a hyphen stand before the points, so both get a zero. A
    // point with no digit right after it, as in "3." or ". 5", stays as written.
    const std::pair<const char*, const char*> cases[] = {
        {".5", "0.5"},
        {".5 years", "0.5 years"},
        {"-.5", "-0.5"},
        {"about .25-.75 years", "about 0.25-0.75 years"},
        {"(.5)", "(0.5)"},
        {"4-7 years", "4-7 years"},
        {"1.5", "1.5"},
        {"v.2", "v.2"},
        {"3.", "3."},
        {". 5", ". 5"},
        {"", ""},
    };
    for (const auto& [written, shown] : cases) {
        EXPECT_EQ(NumberText::WithDigitsBeforePoints(QString::fromLatin1(written)), QString::fromLatin1(shown)) << written;
    }
}
