#pragma once

#include "base/RecordDictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A record file: one JSON object around one record, with the members
// "Date Time", "Application", "Application Version", "Database Version",
// "Function", "File Type", "File Format", "Name", "Info" and the record under
// "Data". Written compact, UTF-8, without a byte-order mark or a line end.
class ExportEnvelope {
public:
    // The product name written into and expected in "Application".
    static QString ApplicationName() { return QStringLiteral("Tavrin"); }
    // The ten members, in the order they are written and read.
    static const QStringList& MemberNames();

    // The file's text for the record, kind being "Medication Combination",
    // "Drug" or "Pump" and dateTime the SQL form of now. "Data" holds every
    // entry of the record. Throws RecordFileError for a record without "Name"
    // or "Info", UnsupportedFormatException for a value JSON cannot hold.
    static QString ToString(const RecordDictionary& record, const QString& kind, const QString& dateTime);
    // The record's "Name" (a "/" in it made "-"), " (", the kind, ")" and ".json".
    static QString ProposedFileName(const RecordDictionary& record, const QString& kind);
    // Writes the text as UTF-8 through WholeFile, so a failed write leaves any
    // earlier file whole. Throws RecordFileError.
    static void WriteFile(const QString& path, const QString& text);

    // What reading a record file found: either a refusal, as the status text
    // the importer shows, or the record.
    struct ReadResult {
        // "Error. File is from another application (…)." or "Error. File type
        // is incorrect (…)."; empty when both checks passed.
        QString status;
        // The "Data" member: a double where the member's text is numeric
        // (AppConstants::IsNumeric) and finite, the text otherwise.
        RecordDictionary record;
        bool Passed() const { return status.isEmpty(); }
    };

    // The largest record file read, in bytes: a record is a few kilobytes.
    static constexpr qint64 LargestFile = 1 << 20;

    // Reads and checks a record file for an importer of the kind. A file that
    // is no ordinary file (a folder, a pipe, a socket, a device: refused
    // unopened, never waited on), cannot be read, is larger than LargestFile
    // (never read into memory), is not a JSON object, lacks one of the ten
    // members or whose "Data" is not an object throws RecordFileError, whose
    // Reason says why in one sentence: it is never an empty record.
    static ReadResult ReadFile(const QString& path, const QString& kind);
    // The same for the file's bytes.
    static ReadResult FromBytes(QByteArrayView bytes, const QString& kind);

    // The text of a record file: UTF-8 (a leading byte-order mark dropped)
    // when the bytes are valid UTF-8, Mac OS Roman otherwise.
    static QString DecodeFileText(QByteArrayView bytes);

private:
    // The checks and the record of an envelope that has all ten members.
    static ReadResult Checked(const RecordDictionary& envelope, const RecordDictionary& members, const QString& kind);
};
