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
        // The "Data" member as its kind's table reads it (RecordMembers::Read).
        RecordDictionary record;
        bool Passed() const { return status.isEmpty(); }
    };

    // The largest record file read, in bytes: a record is a few kilobytes.
    static constexpr qint64 LargestFile = 1 << 20;

    // Reads and checks a record file for an importer of the kind. A file that
    // is no ordinary file (a folder, a pipe, a socket, a device: refused
    // unopened, never waited on), is no longer there, cannot be read, is
    // larger than LargestFile (never read into memory), is written in UTF-16
    // or UTF-32, is not a JSON object, or whose envelope or record its table
    // refuses (RecordMembers: a member missing, of the wrong type, out of
    // range, a name that is none) throws RecordFileError, whose Reason says
    // why in one sentence: it is never an empty record. A sentence about the
    // file names it ("The file "…" could not be read: Permission denied."),
    // one about a member names the member.
    static ReadResult ReadFile(const QString& path, const QString& kind);
    // The same for the file's bytes. Every record file is read here, through
    // the envelope's table and the kind's (a kind without one is a
    // programming fault: std::invalid_argument).
    static ReadResult FromBytes(QByteArrayView bytes, const QString& kind);

    // The text of a record file: UTF-8 (a leading byte-order mark dropped)
    // when the bytes are valid UTF-8, Mac OS Roman otherwise.
    static QString DecodeFileText(QByteArrayView bytes);
    // "UTF-16LE", "UTF-16BE", "UTF-32LE" or "UTF-32BE" for a text in one of
    // them, known by its byte-order mark or, without one, by the zero bytes
    // around its first characters (a JSON text begins with ASCII); empty for
    // any other bytes, which are read as 8-bit text.
    static QString WideEncoding(QByteArrayView bytes);

private:
    // FromBytes for the bytes of the file at the path, which the sentences
    // about the file name; none when the path is empty.
    static ReadResult FromBytes(QByteArrayView bytes, const QString& kind, const QString& path);
};
