#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>

// Every conversion between numbers and text goes through here, so that the
// user's locale never changes how a dose is written or read.
namespace NumberText {

// Shortest text that reads back to the same double ("0.1", "5", "1e-07");
// "INF", "-INF" and "NAN" for the non-finite values.
QString FromDouble(double value);

// The number at the start of the text: optional blanks, sign, digits, point,
// digits, exponent. "INF", "-INF" and "NAN" read back as themselves. Gives 0
// when the text does not begin with a number.
double LeadingNumber(QStringView text);

// A whole decimal number text (optional '-', digits, optional point and
// digits, optional exponent with digits; "." is the point whatever the
// locale) to the nearest double. Beyond the double range it saturates: INF or
// -INF for too large a magnitude, 0 or -0 for too small a one.
double DecimalToDouble(std::string_view text);

// Digits with an optional '-' to a 64-bit integer; false, with value left
// alone, when the text is not such a number or lies beyond the 64-bit range.
bool DecimalToInt64(std::string_view text, std::int64_t& value);

// Decimal digits of a whole number, "-" before a negative one.
QString FromInteger(std::int64_t value);
QString FromInteger(std::uint64_t value);

// The patterns numbers are shown by. Format puts a digit before the point in
// every one: a naked point (".25") is read as a whole number.
// A field's value, written with four decimals: "0.2500", "12.5000".
inline constexpr QStringView FourDecimals = u"####.0000";
// Limits in labels, lists and reports: one to four decimals, "0.25", "15.0".
inline constexpr QStringView UpToFourDecimals = u"####.0###";
// A whole number: "20", "0".
inline constexpr QStringView WholeNumber = u"####";
// Record files: up to fifteen decimals, "0.1", "3.0".
inline constexpr QStringView RecordFileDecimal = u"-0.0##############";

// Pattern formatting: '#' is an optional digit, '0' a required one, '.' the
// decimal point, a leading '-' only marks where the sign goes. A digit always
// stands before the point: "0.5000" for 0.5 with "####.0000", "0" for zero
// with "####". A minus sign is written for
// every negative value that does not round to zero.
QString Format(double value, QStringView pattern);

// A text a user wrote, with a digit put before each point that begins a
// figure (".5 years" reads "0.5 years", "-.5" "-0.5"): for showing only,
// since ".5" is read as 5. A point after a letter or a digit is left alone.
QString WithDigitsBeforePoints(const QString& text);

}  // namespace NumberText

// Truncates toward zero and saturates at the 32-bit range; NaN gives 0.
std::int32_t ToInt32(double value);
