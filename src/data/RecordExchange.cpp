/*
 * Carries single records between database tables and record files. For an export, PickStoredRecord
 * lists a table, has the user choose and reads the chosen row, and ExportToFile turns a record
 * into text and writes it. For an import, ImportFromFile reads a file through its kind's checks
 * and hands back the record without storing it. Failures come back as texts, and a cancel leaves
 * that text empty.
 */
#include "data/RecordExchange.h"

#include <QPoint>

#include "base/AppConstants.h"
#include "base/Clock.h"
#include "data/FileChooser.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "data/ExportEnvelope.h"
#include "base/FileTypes.h"
#include "base/RecordFileError.h"
#include "base/UnsupportedFormatException.h"

#include <cmath>

namespace RecordExchange {

QString ImportFailedText()
{
    return QStringLiteral("Error. File failed to import properly.");
}

QString ImportRefused(const QString& reason)
{
    return AppConstants::WithReason(ImportFailedText(), reason);
}

std::shared_ptr<RecordsByID> ListForPicking(DatabaseHelperClass& db, const QString& table,
                                            const QString& identifierColumn, const ListedName& listedName)
{
    // Only what the list shows: a whole combination is sixty-one columns, and
    // thousands of them would keep the user waiting for the sheet. A listed
    // name is made of other columns.
    const QString columns = listedName ? QStringLiteral("*") : SQLiteDatabase::QuoteIdentifier(identifierColumn)
                                                                   + QStringLiteral(", Name, Info");
    const auto rows = db.SQLSelect(
        QStringLiteral("SELECT %1 from %2").arg(columns, SQLiteDatabase::QuoteIdentifier(table)));
    if (!rows || db.GetDatabaseError()) return nullptr;
    auto list = std::make_shared<RecordsByID>(rows->RecordsBy(identifierColumn));
    if (listedName) {
        for (qsizetype i = 0; i < list->Count(); ++i) {
            // A reference into the list, so the changes below reach the sheet that shows it.
            RecordDictionary& row = *list->ValueAt(i);
            // Must run before Name is overwritten, because the listed name may be built from the
            // row's own Name.
            const Listed listed = listedName(row);
            row.SetValue(QStringLiteral("Name"), listed.Text);
            // The defaults 0 and 0 mean no kept part and leave NameKept unset; 10 and 21 are
            // stored as QPoint(10, 21).
            if (listed.KeptTo > listed.KeptFrom)
                row.SetValue(QStringLiteral("NameKept"), QPoint(int(listed.KeptFrom), int(listed.KeptTo)));
        }
    }
    return list;
}

Picked PickStoredRecord(DatabaseHelperClass& db, UserMessages& messages, const QString& table,
                        const QString& identifierColumn, const QString& message, const QString& actionCaption,
                        const ListedName& listedName)
{
    Picked picked;
    const auto list = ListForPicking(db, table, identifierColumn, listedName);
    if (!list) {
        picked.failure = DatabaseFailure::Why(db);
        return picked;
    }
    const PickAnswer answer = messages.AskToPick(message, *list, actionCaption);
    // Record and failure both stay empty here, which is how PickFailed knows a cancel and gives no
    // text.
    if (!answer.Confirmed) return picked;
    // The listed row may hold just three columns, so the chosen one is read again in full. Only
    // the identifier's value can be bound to the placeholder; table and column names have to be
    // quoted into the statement.
    const auto chosen = db.SQLSelect(QStringLiteral("SELECT * from %1 WHERE %2 = ?")
                                         .arg(SQLiteDatabase::QuoteIdentifier(table),
                                              SQLiteDatabase::QuoteIdentifier(identifierColumn)),
                                     {answer.RecordID});
    if (!chosen || db.GetDatabaseError()) {
        picked.failure = DatabaseFailure::Why(db);
        return picked;
    }
    picked.record = LastRow(chosen);
    // Another program took the row away while the sheet was open.
    if (!picked.record) picked.failure = QStringLiteral("It is no longer in the database.");
    return picked;
}

QString PickFailed(const Picked& picked, const QString& failed)
{
    // The failure is empty after a successful pick too, so a caller tells success from a cancel by
    // the record.
    return picked.failure.isEmpty() ? QString() : AppConstants::WithReason(failed, picked.failure);
}

QString ExportToFile(const Clock& clock, FileChooser& files, const RecordDictionary& record, const QString& kind)
{
    QString text;
    // The text is made before a path is asked for, so a record that cannot be written never brings
    // up the file chooser.
    try {
        text = ExportEnvelope::ToString(record, kind, AppConstants::SQLDateTimeString(clock.Now()));
    } catch (const RecordFileError& error) {
        return error.Message();
    } catch (const UnsupportedFormatException&) {
        return QStringLiteral("Error. The record holds a value a record file cannot hold; nothing was written.");
    }
    const QString path = files.SaveFile(*FileTypes::TextJSON(), ExportEnvelope::ProposedFileName(record, kind));
    if (path.isEmpty()) return {};
    try {
        ExportEnvelope::WriteFile(path, text);
    } catch (const RecordFileError& error) {
        return AppConstants::WithReason(error.Message(), error.Reason());
    }
    // The same empty text as after a cancel: the caller cannot tell the two apart.
    return {};
}

Imported ImportFromFile(FileChooser& files, const QString& kind)
{
    Imported imported;
    const QString path = files.OpenFile(*FileTypes::TextJSON());
    if (path.isEmpty()) return imported;
    ExportEnvelope::ReadResult read;
    try {
        read = ExportEnvelope::ReadFile(path, kind);
    } catch (const RecordFileError& error) {
        // A file that fails by exception has its reason put under the general import failure text.
        imported.status = ImportRefused(error.Reason());
        return imported;
    }
    if (!read.Passed()) {
        // A status set by the read itself is passed on as it stands, without the import failure
        // text around it.
        imported.status = read.status;
        return imported;
    }
    imported.record = std::make_shared<RecordDictionary>(std::move(read.record));
    return imported;
}

bool AllFinite(const RecordDictionary& record)
{
    for (qsizetype i = 0; i < record.Count(); ++i) {
        const QVariant& value = record.ValueAt(i);
        // Only floating-point values are tested: a text such as "INF" passes, and so does a record
        // with no members.
        if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            && !std::isfinite(value.toDouble()))
            return false;
    }
    return true;
}

RecordPtr LastRow(const std::shared_ptr<RecordSet>& rows)
{
    if (!rows) return nullptr;
    RecordPtr last;
    // Starts from the first row wherever the set stood, and leaves it at its end. With three rows
    // the third is returned; with none, last stays null.
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) last = rows->CurrentRecord();
    return last;
}

}  // namespace RecordExchange
