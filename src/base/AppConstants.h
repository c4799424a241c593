#pragma once

#include <QDateTime>
#include <QString>

class Clock;

namespace AppConstants {

inline const QString CR = QStringLiteral("\r");
inline const QString LF = QStringLiteral("\n");
inline const QString CRLF = QStringLiteral("\r\n");
inline const QString quote = QStringLiteral("\"");
inline const QString singleQuote = QStringLiteral("'");
inline const QString TAB = QStringLiteral("\t");

// Deletes a file, or a folder with everything in it. Links are removed, never
// followed. Reports nothing: callers that must know test existence afterwards.
void DeleteAnything(const QString& path);

// The current local date and time, from the application's clock.
QDateTime GetCurrentDate();
QString GetLongDateTimeString();
QString GetShortDateTimeString();
// "2024-02-03 09:05:07": every DateTime column and record-file date.
QString GetSQLDateTimeString();
QString SQLDateTimeString(const QDateTime& when);
// Now by the clock given, as a helper handed its clock dates its rows.
QString SQLDateTimeString(const Clock& clock);

// The text with every line break (CR LF, CR or LF) replaced by one blank:
// a value that must stay on one line of a settings file or a field.
QString OneLine(const QString& text);

// A failure's message with the system's reason on a second line; the
// message alone when no reason is known.
QString WithReason(const QString& message, const QString& reason);

// True when the text is written exactly as the program writes numbers.
bool IsNumeric(const QString& text);

// Each byte as two upper-case hexadecimal digits, separator between bytes.
QString StringToHex(const QByteArray& bytes, const QString& separator);
QString StringToHex(const QString& text, const QString& separator);

QString CurrentAppVersionString();

}  // namespace AppConstants
