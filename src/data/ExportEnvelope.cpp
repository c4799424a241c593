#include "data/ExportEnvelope.h"

#include "base/AppConstants.h"
#include "data/FamilyApplicationConstants.h"
#include "base/NumberText.h"
#include "base/WholeFile.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/MacRoman.h"
#include "base/RecordFileError.h"
#include "base/UnsupportedFormatException.h"

#include <QStringDecoder>
#include <cmath>

const QStringList& ExportEnvelope::MemberNames()
{
    static const QStringList names = {
        QStringLiteral("Date Time"), QStringLiteral("Application"), QStringLiteral("Application Version"),
        QStringLiteral("Database Version"), QStringLiteral("Function"), QStringLiteral("File Type"),
        QStringLiteral("File Format"), QStringLiteral("Name"), QStringLiteral("Info"), QStringLiteral("Data"),
    };
    return names;
}

QString ExportEnvelope::ToString(const RecordDictionary& record, const QString& kind, const QString& dateTime)
{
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
    envelope.SetValue(QStringLiteral("Data"), QVariant::fromValue(record));
    return JSONHelperClass().serialize(envelope);
}

QString ExportEnvelope::ProposedFileName(const RecordDictionary& record, const QString& kind)
{
    // A "/" in the name would make the file name a path into a folder.
    QString name = JSONValue::Text(record.Value(QStringLiteral("Name")));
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
    switch (contents.fault) {
    case WholeFile::Contents::Fault::None:
        return FromBytes(contents.bytes, kind);
    case WholeFile::Contents::Fault::TooLarge:
        throw RecordFileError(QStringLiteral("Error. The file is too large for a record file (%1).").arg(path),
                              contents.reason);
    case WholeFile::Contents::Fault::NotOrdinary:
    case WholeFile::Contents::Fault::Failed:
        break;
    }
    throw RecordFileError(QStringLiteral("Error. The file could not be read (%1).").arg(path), contents.reason);
}

ExportEnvelope::ReadResult ExportEnvelope::FromBytes(QByteArrayView bytes, const QString& kind)
{
    const std::optional<RecordDictionary> envelope = JSONHelperClass().parse(DecodeFileText(bytes));
    if (!envelope) {
        throw RecordFileError(QStringLiteral("Error. The file is not a record file (it holds no JSON object)."),
                              QStringLiteral("The file holds no JSON object."));
    }

    // All ten members must be there before anything is compared.
    for (const QString& name : MemberNames()) {
        if (!envelope->HasKey(name)) {
            throw RecordFileError(QStringLiteral("Error. The file is not a record file (the member \"%1\" is missing).").arg(name),
                                  QStringLiteral("%1 is missing.").arg(name));
        }
    }
    const QVariant data = envelope->Value(QStringLiteral("Data"));
    if (!JSONValue::IsObject(data)) {
        throw RecordFileError(QStringLiteral("Error. The file is not a record file (its \"Data\" is not an object)."),
                              QStringLiteral("Data is not an object."));
    }

    try {
        return Checked(*envelope, data.value<RecordDictionary>(), kind);
    } catch (const UnsupportedFormatException&) {
        // A member nesting a number beyond the double range has no text.
        throw RecordFileError(QStringLiteral("Error. The file is not a record file (it holds a number out of range)."),
                              QStringLiteral("The file holds a number out of range."));
    }
}

ExportEnvelope::ReadResult ExportEnvelope::Checked(const RecordDictionary& envelope, const RecordDictionary& members,
                                                   const QString& kind)
{
    ReadResult result;
    const QString application = JSONValue::Text(envelope.Value(QStringLiteral("Application")));
    if (application.compare(ApplicationName(), Qt::CaseInsensitive) != 0) {
        result.status = QStringLiteral("Error. File is from another application (") + application + QStringLiteral(").");
        return result;
    }
    const QString fileType = JSONValue::Text(envelope.Value(QStringLiteral("File Type")));
    if (fileType.compare(kind, Qt::CaseInsensitive) != 0) {
        result.status = QStringLiteral("Error. File type is incorrect (") + fileType + QStringLiteral(").");
        return result;
    }

    for (qsizetype i = 0; i < members.Count(); ++i) {
        const QString text = JSONValue::Text(members.ValueAt(i));
        // "INF" and "NAN" stay texts: a record never carries a number that
        // cannot be stored or written again.
        const double number = AppConstants::IsNumeric(text) ? NumberText::LeadingNumber(text) : 0.0;
        if (AppConstants::IsNumeric(text) && std::isfinite(number)) result.record.SetValue(members.KeyAt(i), number);
        else result.record.SetValue(members.KeyAt(i), text);
    }
    return result;
}

QString ExportEnvelope::DecodeFileText(QByteArrayView bytes)
{
    // The default decoder drops a leading byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return MacRoman::Decode(bytes);
}
