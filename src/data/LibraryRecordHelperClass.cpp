/*
 * Moves single library records between a database table and record files, with the table's names
 * taken from table_. Export picks a stored row and writes it out. Import reads a file, lets the
 * subclass refuse the record, obtains a new identifier, builds and adjusts the row, stores it and
 * only then tells the window.
 */
#include "data/LibraryRecordHelperClass.h"

#include "base/AppConstants.h"
#include "data/AppEnvironment.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "data/RecordExchange.h"

QString LibraryRecordHelperClass::Export()
{
    const RecordExchange::Picked picked = RecordExchange::PickStoredRecord(
        environment_->Database(), *messages_, table_.Name, table_.IdentifierColumn, table_.ExportMessage,
        QStringLiteral("Export"), table_.ListedName);
    if (!picked.record)
        return RecordExchange::PickFailed(picked, QStringLiteral("Error. %1 not exported").arg(table_.Kind));
    return RecordExchange::ExportToFile(environment_->Clock(), environment_->Files(), *picked.record, table_.Kind);
}

QString LibraryRecordHelperClass::Import(CombinationWindow& window)
{
    const RecordExchange::Imported imported = RecordExchange::ImportFromFile(environment_->Files(), table_.Kind);
    if (!imported.record) return imported.status;
    // Asked before an identifier is sought or a row inserted, so a refused record leaves nothing
    // to roll back.
    if (const QString refusal = ImportRefusal(*imported.record); !refusal.isEmpty())
        return RecordExchange::ImportRefused(refusal);

    DatabaseHelperClass& db = environment_->Database();
    const QString id = db.GetUniqueIDForTable(table_.Name, table_.IdentifierColumn, environment_->HardwareAddress());
    // An empty identifier has two causes: the database reports a reason, or it reports none and
    // the search simply found no free one.
    if (id.isEmpty()) {
        const QString reason = DatabaseFailure::Reason(db);
        return RecordExchange::ImportRefused(reason.isEmpty() ? QStringLiteral("No unused record identifier was found.")
                                                              : reason);
    }

    DatabaseRecord row = ImportedRow(*imported.record, id);
    // Runs after the file's columns are in the row, so a subclass sees and can change the values
    // about to be stored.
    PrepareImportedRow(row);
    db.InsertRecord(table_.Name, row);
    if (QString reason; !db.CommitOrRollBack(&reason)) return RecordExchange::ImportRefused(reason);
    // Reached only after the commit succeeded: the window is never shown a row that was rolled
    // back.
    ShowImported(window, id);
    return QStringLiteral("Success. File imported properly.");
}

DatabaseRecord LibraryRecordHelperClass::ImportedRow(const RecordDictionary& record, const QString& id) const
{
    DatabaseRecord row;
    // The row is dated by its import; the file's identifier and date are not taken.
    row.Column(QStringLiteral("DateTime"), AppConstants::SQLDateTimeString(environment_->Clock()));
    row.Column(table_.IdentifierColumn, id);
    for (qsizetype i = 0; i < record.Count(); ++i) {
        const QString& column = record.KeyAt(i);
        // Letter case is ignored, as SQL does for column names: with "DrugID" as the identifier
        // column, a file's "DRUGID" is skipped too and cannot compete with the new identifier.
        if (column.compare(table_.IdentifierColumn, Qt::CaseInsensitive) == 0
            || column.compare(QStringLiteral("DateTime"), Qt::CaseInsensitive) == 0)
            continue;
        row.Column(column, record.ValueAt(i));
    }
    return row;
}
