/*
 * Wraps one record in a JSON envelope and takes it out again. ToString builds the text that
 * WriteFile stores; ReadFile hands the bytes to FromBytes, which rules out wide encodings,
 * decodes, parses, checks the envelope, compares application and kind, and only then reads the
 * inner record. A file that cannot be taken throws RecordFileError, while one from another
 * application or of another kind comes back as a status text with an empty record, so callers have
 * to handle both.
 */
#include "data/ExportEnvelope.h"

#include "base/AppConstants.h"
#include "data/FamilyApplicationConstants.h"
#include "base/WholeFile.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/MacRoman.h"
#include "base/RecordFileError.h"
#include "base/UnsupportedFormatException.h"
#include "data/RecordMembers.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>
#include <stdexcept>

namespace {

// A sentence about the file, naming it where it is known ("The file "…"
// holds no JSON object."), so that the user can find it.
QString AboutTheFile(const QString& path, const QString& rest)
{
    // The path is empty when the bytes came without a file. The rest is appended after arg has
    // run, so a "%1" in it stays as it is.
    if (path.isEmpty()) return QStringLiteral("The file ") + rest;
    return QStringLiteral("The file \"%1\" ").arg(QDir::toNativeSeparators(path)) + rest;
}

}  // namespace

const QStringList& ExportEnvelope::MemberNames()
{
    // Built on the first call and kept, so the returned reference stays valid. ToString spells the
    // same names out itself, so a change to the envelope's table has to be made there too.
    static const QStringList names = [] {
        QStringList names;
        for (const RecordMembers::Member& member : RecordMembers::Envelope().Members()) names.append(member.Name);
        return names;
    }();
    return names;
}

QString ExportEnvelope::ToString(const RecordDictionary& record, const QString& kind, const QString& dateTime)
{
    // Both values are copied into the envelope below. Only the presence of the key is tested, so
    // an empty name passes here.
    for (const QString& key : {QStringLiteral("Name"), QStringLiteral("Info")}) {
        if (!record.HasKey(key)) throw RecordFileError(QStringLiteral("Error. The record has no \"%1\".").arg(key));
    }
    RecordDictionary envelope = JSONValue::NewObject();
    envelope.SetValue(QStringLiteral("Date Time"), dateTime);
    envelope.SetValue(QStringLiteral("Application"), ApplicationName());
    envelope.SetValue(QStringLiteral("Application Version"), AppConstants::CurrentAppVersionString());
    envelope.SetValue(QStringLiteral("Database Version"), FamilyApplicationConstants::CurrentDatabaseVersionString());
    envelope.SetValue(QStringLiteral("Function"), QStringLiteral("Export"));
    envelope.SetValue(QStringLiteral("File Type"), kind);
    envelope.SetValue(QStringLiteral("File Format"), QStringLiteral("JSON"));
    envelope.SetValue(QStringLiteral("Name"), record.Value(QStringLiteral("Name")));
    envelope.SetValue(QStringLiteral("Info"), record.Value(QStringLiteral("Info")));
    // The whole record goes in, so its name and info stand in the file twice; reading takes the
    // record from here.
    envelope.SetValue(QStringLiteral("Data"), QVariant::fromValue(record));
    return JSONHelperClass().serialize(envelope);
}

QString ExportEnvelope::ProposedFileName(const RecordDictionary& record, const QString& kind)
{
    // A "/" in the name would make the file name a path into a folder.
    QString name = JSONValue::Text(record.Value(QStringLiteral("Name")));
    // "A/B" of kind "Drug" gives "A-B (Drug).json".
    name.replace(u'/', u'-');
    return name + QStringLiteral(" (") + kind + QStringLiteral(").json");
}

void ExportEnvelope::WriteFile(const QString& path, const QString& text)
{
    QString reason;
    if (!WholeFile::Write(path, text.toUtf8(), &reason)) {
        throw RecordFileError(QStringLiteral("Error. The file could not be written (%1).").arg(path), reason);
    }
}

ExportEnvelope::ReadResult ExportEnvelope::ReadFile(const QString& path, const QString& kind)
{
    const WholeFile::Contents contents = WholeFile::Read(path, LargestFile);
    const QString failed = QStringLiteral("Error. The file could not be read (%1).").arg(path);
    // Only Fault::None leads on to the parsing. Failed breaks out, so that a file that has gone
    // can be told from one that cannot be read.
    switch (contents.fault) {
    case WholeFile::Contents::Fault::None:
        return FromBytes(contents.bytes, kind, path);
    case WholeFile::Contents::Fault::TooLarge:
        throw RecordFileError(
            QStringLiteral("Error. The file is too large for a record file (%1).").arg(path),
            AboutTheFile(path, QStringLiteral("is larger than %1.").arg(WholeFile::SizeText(LargestFile))));
    case WholeFile::Contents::Fault::NotOrdinary:
        // The door's sentence names the file already.
        throw RecordFileError(failed, contents.reason);
    case WholeFile::Contents::Fault::Failed:
        break;
    }
    // Chosen, then moved or deleted before it was read. A link whose file is
    // gone is refused as a link to nothing.
    const QFileInfo file(path);
    // exists() follows a link to its target and is false for a dangling one too. The second test
    // keeps such a link from being called gone, as the link itself is still there.
    if (!file.exists() && !file.isSymLink())
        throw RecordFileError(failed, AboutTheFile(path, QStringLiteral("is no longer there.")));
    // The system's words alone ("Permission denied") would not say which file.
    throw RecordFileError(failed, AboutTheFile(path, QStringLiteral("could not be read: %1.").arg(contents.reason)));
}

ExportEnvelope::ReadResult ExportEnvelope::FromBytes(QByteArrayView bytes, const QString& kind)
{
    return FromBytes(bytes, kind, QString());
}

ExportEnvelope::ReadResult ExportEnvelope::FromBytes(QByteArrayView bytes, const QString& kind, const QString& path)
{
    const RecordMembers* table = RecordMembers::ForKind(kind);
    if (!table) throw std::invalid_argument("no record kind " + kind.toStdString());

    // Has to come before the decoding: wide text that is not valid UTF-8 would fall through to Mac
    // OS Roman, which has a character for each byte, and the user would hear of missing JSON
    // instead of the encoding.
    if (const QString encoding = WideEncoding(bytes); !encoding.isEmpty()) {
        throw RecordFileError(
            QStringLiteral("Error. The file is not a record file (it is written in %1).").arg(encoding),
            AboutTheFile(path, QStringLiteral("is written in %1, a text encoding the program does not read.").arg(encoding)));
    }
    const std::optional<RecordDictionary> object = JSONHelperClass().parse(DecodeFileText(bytes));
    if (!object) {
        throw RecordFileError(QStringLiteral("Error. The file is not a record file (it holds no JSON object)."),
                              AboutTheFile(path, QStringLiteral("holds no JSON object.")));
    }

    ReadResult result;
    try {
        // Every member of the envelope before anything is compared.
        const RecordMembers::Reading envelope = RecordMembers::Envelope().Read(*object);
        if (!envelope.Taken()) {
            throw RecordFileError(QStringLiteral("Error. The file is not a record file: ") + envelope.refusal,
                                  envelope.refusal);
        }
        // Compared after the table's check, so a file without this member is refused for lacking
        // it, not as coming from an application with an empty name. Case does not count.
        const QString application = JSONValue::Text(envelope.record.Value(QStringLiteral("Application")));
        if (application.compare(ApplicationName(), Qt::CaseInsensitive) != 0) {
            result.status = QStringLiteral("Error. File is from another application (") + application + QStringLiteral(").");
            return result;
        }
        const QString fileType = JSONValue::Text(envelope.record.Value(QStringLiteral("File Type")));
        if (fileType.compare(kind, Qt::CaseInsensitive) != 0) {
            result.status = QStringLiteral("Error. File type is incorrect (") + fileType + QStringLiteral(").");
            return result;
        }
        // Read only once the kind matches, so that a pump's record is not refused for lacking a
        // drug's members.
        const RecordMembers::Reading record =
            table->Read(envelope.record.Value(QStringLiteral("Data")).value<RecordDictionary>());
        if (!record.Taken()) {
            throw RecordFileError(QStringLiteral("Error. The file's record cannot be taken: ") + record.refusal,
                                  record.refusal);
        }
        result.record = record.record;
    } catch (const UnsupportedFormatException&) {
        // A member nesting a number beyond the double range has no text.
        throw RecordFileError(QStringLiteral("Error. The file is not a record file (it holds a number out of range)."),
                              AboutTheFile(path, QStringLiteral("holds a number out of range.")));
    }
    return result;
}

QString ExportEnvelope::DecodeFileText(QByteArrayView bytes)
{
    // The default decoder drops a leading byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // One invalid sequence sends the whole text to Mac OS Roman; the two are not mixed. The bytes
    // C3 A9 read as "é" in UTF-8, while a lone 8E is invalid there and becomes "é" in Mac OS
    // Roman.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return MacRoman::Decode(bytes);
}

QString ExportEnvelope::WideEncoding(QByteArrayView bytes)
{
    // Past the end this gives -1, which is neither zero nor above zero, so short input matches no
    // pattern by accident: FF FE alone is UTF-16LE, not UTF-32LE.
    auto at = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : -1; };
    // The marks, the four-byte ones first: UTF-32LE's begins as UTF-16LE's.
    if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF) return QStringLiteral("UTF-32BE");
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00) return QStringLiteral("UTF-32LE");
    if (at(0) == 0xFE && at(1) == 0xFF) return QStringLiteral("UTF-16BE");
    if (at(0) == 0xFF && at(1) == 0xFE) return QStringLiteral("UTF-16LE");
    // Without a mark: the first character of a JSON text is ASCII, so the
    // zero bytes beside it tell the width and the order. UTF-8 and Mac OS
    // Roman text has none there.
    const bool zero[4] = {at(0) == 0, at(1) == 0, at(2) == 0, at(3) == 0};
    const bool other[4] = {at(0) > 0, at(1) > 0, at(2) > 0, at(3) > 0};
    if (zero[0] && zero[1] && zero[2] && other[3]) return QStringLiteral("UTF-32BE");
    // Has to stand before the UTF-16LE test, which a "{" in UTF-32LE, 7B 00 00 00, would pass as
    // well. The text {" in UTF-16LE is 7B 00 22 00; its third byte fails here, and the last test
    // catches it.
    if (other[0] && zero[1] && zero[2] && zero[3]) return QStringLiteral("UTF-32LE");
    if (zero[0] && other[1]) return QStringLiteral("UTF-16BE");
    if (other[0] && zero[1]) return QStringLiteral("UTF-16LE");
    return {};
}
