#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <iterator>
#include <string>

namespace NumberText {

QString FromDouble(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

namespace {

// Only the exact words the program writes: "Info" or "nano" are texts, not
// numbers.
bool StartsWithWord(QStringView text, qsizetype at, QStringView word)
{
    if (text.size() - at < word.size() || text.mid(at, word.size()) != word) return false;
    const qsizetype after = at + word.size();
    return after == text.size() || !(text[after].isLetterOrNumber() || text[after] == u'_');
}

}  // namespace

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;

    std::string digits;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') digits.push_back('-');
        ++i;
    }
    if (StartsWithWord(text, i, u"INF")) {
        return digits.empty() ? std::numeric_limits<double>::infinity()
                              : -std::numeric_limits<double>::infinity();
    }
    if (StartsWithWord(text, i, u"NAN")) return std::numeric_limits<double>::quiet_NaN();

    auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    bool anyDigit = false;
    // Up to 15 digits make a whole number a double holds exactly; over a
    // power of ten up to 10^22, also exact, one division rounds correctly,
    // to the very double the full reading gives.
    std::uint64_t mantissa = 0;
    int digitCount = 0, fractionCount = 0;
    while (isDigit(i)) {
        digits.push_back(char(text[i].unicode()));
        mantissa = mantissa * 10 + (text[i].unicode() - u'0');
        ++digitCount;
        ++i;
        anyDigit = true;
    }
    if (i < text.size() && text[i] == u'.') {
        digits.push_back('.');
        ++i;
        while (isDigit(i)) {
            digits.push_back(char(text[i].unicode()));
            mantissa = mantissa * 10 + (text[i].unicode() - u'0');
            ++digitCount;
            ++fractionCount;
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    const bool exponentFollows = i < text.size() && (text[i] == u'e' || text[i] == u'E');
    if (digitCount <= 15 && !exponentFollows) {
        static constexpr double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double magnitude = double(mantissa) / Powers[fractionCount];
        return digits.front() == '-' ? -magnitude : magnitude;
    }
    // An exponent counts only when it has digits: "1e" reads as 1.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) { exponent.push_back(char(text[j].unicode())); ++j; }
        if (isDigit(j)) {
            while (isDigit(j)) { exponent.push_back(char(text[j].unicode())); ++j; }
            digits += exponent;
        }
    }

    return DecimalToDouble(digits);
}

namespace {

// Out of range is either overflow or underflow: the place of the first
// significant digit, relative to the point, tells which.
bool DecimalOverflows(std::string_view text)
{
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    std::int64_t place = 0;  // power of ten of the first significant digit, plus one
    bool seenPoint = false, seenSignificant = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') { seenPoint = true; continue; }
        if (!seenSignificant && text[i] != '0') seenSignificant = true;
        if (seenSignificant && !seenPoint) ++place;
        if (!seenSignificant && seenPoint) --place;
    }
    if (!seenSignificant) return false;
    std::int64_t exponent = 0;
    bool negativeExponent = false;
    if (i < text.size()) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
        // Clamped: any exponent past a million decides alone.
        for (; i < text.size(); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1000000000);
    }
    return place + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

double DecimalToDouble(std::string_view text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here: give the saturated magnitude.
        const bool negative = !text.empty() && text[0] == '-';
        if (DecimalOverflows(text))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return negative ? -0.0 : 0.0;
    }
    return value;
}

bool DecimalToInt64(std::string_view text, std::int64_t& value)
{
    std::int64_t read = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = read;
    return true;
}

QString FromInteger(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FromInteger(std::uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Format(double value, QStringView pattern)
{
    if (std::isnan(value) || std::isinf(value)) return FromDouble(value);

    const qsizetype point = pattern.indexOf(u'.');
    const QStringView integerPart = point < 0 ? pattern : pattern.left(point);
    const QStringView fractionPart = point < 0 ? QStringView() : pattern.mid(point + 1);

    int requiredInteger = 0;
    for (QChar c : integerPart) if (c == u'0') ++requiredInteger;
    int requiredFraction = 0, optionalFraction = 0;
    for (QChar c : fractionPart) {
        if (c == u'0') ++requiredFraction;
        else if (c == u'#') ++optionalFraction;
    }
    const int fractionDigits = requiredFraction + optionalFraction;
    const double magnitude = std::fabs(value);

    // When the shortest text that names the double fits the pattern, it is
    // the answer; rounding the exact binary value would only add noise
    // digits. Otherwise the exact binary value is rounded to the pattern's
    // digits. Where half a unit in the last place of the double is below
    // half a unit of the last decimal, both give the same digits, so one
    // rounding serves; that is every figure the calculator writes.
    static constexpr double Tenths[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
    char buffer[400];
    char* end;
    if (fractionDigits < int(std::size(Tenths)) && magnitude * 2.3e-16 < Tenths[fractionDigits]) {
        end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, fractionDigits).ptr;
    } else {
        end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed).ptr;
        const char* dot = std::find(buffer, end, '.');
        const int shortestFraction = dot == end ? 0 : int(end - dot - 1);
        if (shortestFraction > fractionDigits)
            end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, fractionDigits).ptr;
    }

    char* dot = std::find(buffer, end, '.');
    const char* wholeEnd = dot;
    const char* fraction = dot == end ? end : dot + 1;
    qsizetype fractionLength = end - fraction;
    while (fractionLength > requiredFraction && fraction[fractionLength - 1] == '0') --fractionLength;

    // A person reads these: a naked point (".25") is read as 25, so a digit
    // always stands before it, whatever the pattern asks.
    const qsizetype wholeLength = wholeEnd - buffer;
    const qsizetype leadingZeros = std::max<qsizetype>(0, requiredInteger - wholeLength);
    const bool withPoint = point >= 0 && (fractionLength > 0 || requiredFraction > 0);
    const qsizetype padding = std::max<qsizetype>(0, requiredFraction - fractionLength);

    // Written in place: a list of ten thousand rows formats tens of
    // thousands of figures.
    const char* whole = buffer;
    const bool allZero = std::all_of(whole, wholeEnd, [](char c) { return c == '0'; })
        && std::all_of(fraction, fraction + fractionLength, [](char c) { return c == '0'; });
    const bool negative = std::signbit(value) && !allZero;
    const qsizetype length = leadingZeros + wholeLength + (withPoint ? 1 + fractionLength + padding : 0);
    if (length == 0) return QStringLiteral("0");
    QString out(qsizetype(negative) + length, Qt::Uninitialized);
    QChar* at = out.data();
    if (negative) *at++ = u'-';
    at = std::fill_n(at, leadingZeros, QChar(u'0'));
    at = std::transform(whole, wholeEnd, at, [](char c) { return QChar(QLatin1Char(c)); });
    if (withPoint) {
        *at++ = u'.';
        at = std::transform(fraction, fraction + fractionLength, at, [](char c) { return QChar(QLatin1Char(c)); });
        std::fill_n(at, padding, QChar(u'0'));
    }
    return out;
}

QString WithDigitsBeforePoints(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'.' && at + 1 < text.size() && text[at + 1].isDigit()
            && (at == 0 || !text[at - 1].isLetterOrNumber()))
            shown += u'0';
        shown += text[at];
    }
    return shown;
}

}  // namespace NumberText

std::int32_t ToInt32(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    const double truncated = std::trunc(value);
    if (truncated <= low) return std::numeric_limits<std::int32_t>::min();
    if (truncated >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(truncated);
}
