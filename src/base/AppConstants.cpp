/*
 * Helpers for deleting paths, dating and shaping text. The date texts start from one reading of
 * the current clock or of a time or clock handed in. The long and short forms follow the system's
 * locale, while the SQL form is put together from padded numbers and reads the same on every
 * computer.
 */
#include "base/AppConstants.h"

#include "base/Clock.h"
#include "base/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace AppConstants {

void DeleteAnything(const QString& path)
{
    const QFileInfo info(path);
    // isDir looks through a link at its target, so without the second test a link to a folder
    // would have that folder's contents deleted.
    if (info.isDir() && !info.isSymLink()) {
        // rmdir removes only an empty folder, so hidden entries, sockets and pipes have to be
        // listed as well.
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (qsizetype i = entries.size() - 1; i >= 0; --i) DeleteAnything(entries.at(i).filePath());
        QDir().rmdir(path);
    } else if (info.exists() || info.isSymLink()) {
        // exists is false for a link whose target is gone; isSymLink still brings such a link
        // here.
        QFile::remove(path);
    }
}

QDateTime GetCurrentDate()
{
    return Clock::Current().Now();
}

QString GetLongDateTimeString()
{
    // One reading serves both halves, so the date and the time cannot fall on different sides of
    // midnight.
    const QDateTime now = GetCurrentDate();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::LongFormat) + u' '
        + locale.toString(now.time(), QLocale::LongFormat);
}

QString GetShortDateTimeString()
{
    const QDateTime now = GetCurrentDate();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
        + locale.toString(now.time(), QLocale::ShortFormat);
}

QString GetSQLDateTimeString()
{
    return SQLDateTimeString(GetCurrentDate());
}

QString SQLDateTimeString(const Clock& clock)
{
    return SQLDateTimeString(clock.Now());
}

QString SQLDateTimeString(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // The fixed widths make these texts sort in time order for years 0 to 9999.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.second(), 2, 10, QChar(u'0'));
}

QString WithReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + LF + reason;
}

QString OneLine(const QString& text)
{
    QString line = text;
    // The pair goes first: replaced one character at a time, "a\r\nb" would end with two blanks
    // instead of one.
    line.replace(CRLF, QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

bool IsNumeric(const QString& text)
{
    // A round trip: the number read from the start of the text must come back as the same
    // characters. "12abc" fails, since no number is written that way.
    return NumberText::FromDouble(NumberText::LeadingNumber(text)) == text;
}

QString StringToHex(const QByteArray& bytes, const QString& separator)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    // Counts one separator too many: 3 bytes with a one-character separator reserve 9 characters
    // and use 8.
    out.reserve(bytes.size() * (2 + separator.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += separator;
        // A plain char may be negative and would then index outside the digits. As unsigned, 0xE9
        // splits into 14 and 9, giving "E9".
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        out += QChar(digits[byte >> 4]);
        out += QChar(digits[byte & 0x0F]);
    }
    return out;
}

QString StringToHex(const QString& text, const QString& separator)
{
    return StringToHex(text.toUtf8(), separator);
}

QString CurrentAppVersionString()
{
    const int major = 1, minor = 0, build = 0;
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

}  // namespace AppConstants
