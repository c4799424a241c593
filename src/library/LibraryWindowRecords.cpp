#include "library/LibraryWindow.h"

#include "base/AppConstants.h"
#include "data/ClockSource.h"
#include "data/MachineIdentity.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugNameRule.h"
#include "data/RecordMembers.h"
#include "base/FieldValue.h"
#include "base/SQLiteDatabase.h"
#include "widgets/ListBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

// The library window's writes: Update, New and Delete, each committed or
// rolled back whole.

namespace {

// A value of the record as the statement binds it; none for a kind the
// table cannot hold. Booleans are stored as 1 and 0.
std::optional<QVariant> Bound(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    default:
        if (FieldValue::IsWholeNumber(value)) return QVariant(value.toLongLong());
        return std::nullopt;
    }
}

bool IsNonFiniteNumber(const QVariant& value)
{
    const int type = value.typeId();
    return (type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(value.toDouble());
}

}  // namespace

// ---------------------------------------------------------------- update

void LibraryWindow::DoUpdateRecord()
{
    // Stored, compared and refused as it will be listed: " Morphine  sulfate"
    // is "Morphine sulfate".
    const QString name = RecordMembers::StoredName(Name()->text());
    if (IsPlaceholder(name)) {
        messages_.ShowSheetMessage(QStringLiteral("The %1 name %2 is not allowed.  Please enter a new name.")
                                 .arg(definition_.Noun, definition_.Placeholder));
        return;
    }
    writeFailureReason_.clear();
    if (definition_.UniqueNames && !NewNameOK(name)) {
        if (nameCheckFailed_) {
            messages_.ShowSheetMessage(
                AppConstants::WithReason(Message(QStringLiteral("Error with updating %1.")), writeFailureReason_));
        } else if (!nameRefusal_.isEmpty()) {
            messages_.ShowSheetMessage(nameRefusal_);
        } else {
            messages_.ShowSheetMessage(
                Message(QStringLiteral("The %1 name is not unique or not allowed.  Please enter a new name.")));
        }
        return;
    }

    // The form is read into a copy: the record in memory keeps the stored
    // values until the database has them.
    RecordPtr edited = std::make_shared<RecordDictionary>(record_ ? *record_ : RecordDictionary());
    RecordDictionary update = Database().UpdateRecordDictionary(this, edited, ReadOnlyControls);
    if (update.HasKey(QStringLiteral("Name"))) update.SetValue(QStringLiteral("Name"), name);
    if (const QString refusal = RecordRefusal(update); !refusal.isEmpty()) {
        messages_.ShowSheetMessage(refusal);
        return;
    }
    if (!DatabaseUpdateRecord(SelectedRecordID, update)) {
        messages_.ShowSheetMessage(AppConstants::WithReason(Message(QStringLiteral("Error with updating %1.")), writeFailureReason_));
        return;
    }

    const QString defaultColumn = QStringLiteral("DefaultPump");
    if (definition_.SingleDefault && FieldValue::Boolean(update.Value(defaultColumn))) {
        for (qsizetype i = 0; i < records_->Count(); ++i) records_->ValueAt(i)->SetValue(defaultColumn, false);
    }
    records_->Insert(SelectedRecordID, std::make_shared<RecordDictionary>(update));

    // The refill keeps the order of the rows, so the position shows the same record.
    const int position = List()->ListIndex();
    PopulateList();
    List()->SetListIndex(position);
    RestoreDefaults();
    anythingChanged = true;
}

bool LibraryWindow::NewNameOK(const QString& name)
{
    nameCheckFailed_ = false;
    nameRefusal_.clear();
    // Names are compared as they are stored: "Morphine " and "Morphine" would
    // be listed alike. Letter case counts.
    const QString stored = RecordMembers::StoredName(name);
    if (stored.contains(AppConstants::singleQuote)) return false;
    if (definition_.ReservedNames.contains(stored, Qt::CaseInsensitive)) return false;
    DatabaseHelperClass& db = Database();
    const auto rows = db.SQLSelect(QStringLiteral("SELECT Name from %1 WHERE %2 IS NOT ?")
                                       .arg(SQLiteDatabase::QuoteIdentifier(definition_.Table),
                                            SQLiteDatabase::QuoteIdentifier(definition_.KeyColumn)),
                                   {SelectedRecordID});
    if (db.GetDatabaseError() || !rows) {
        // Unknown, not taken: the caller must not send the user to rename.
        nameCheckFailed_ = true;
        writeFailureReason_ = DatabaseFailure::Reason(db);
        return false;
    }
    QStringList held;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
        // A row stored before names were kept so may still carry its blanks.
        const QString other = FieldValue::Text(rows->IdxField(1));
        if (RecordMembers::StoredName(other) == stored) return false;
        held.append(other);
    }
    // Nor may it read or show like a name held.
    nameRefusal_ = names_.Refusal(stored, held);
    return nameRefusal_.isEmpty();
}

bool LibraryWindow::UpdatedOneRow(DatabaseHelperClass& db)
{
    const auto rows = db.SQLSelect(QStringLiteral("SELECT changes()"));
    return !db.GetDatabaseError() && rows && !rows->AtEnd() && FieldValue::Integer(rows->IdxField(1)) == 1;
}

bool LibraryWindow::DatabaseUpdateRecord(const QString& id, const RecordDictionary& values)
{
    QStringList assignments;
    QVariantList bound;
    for (qsizetype i = 0; i < values.Count(); ++i) {
        // A number that is not finite would read back as something else.
        if (IsNonFiniteNumber(values.ValueAt(i))) return false;
        const std::optional<QVariant> value = Bound(values.ValueAt(i));
        if (!value) continue;
        assignments.append(SQLiteDatabase::QuoteIdentifier(values.KeyAt(i)) + QStringLiteral(" = ?"));
        bound.append(*value);
    }
    if (assignments.isEmpty() || id.isEmpty()) return false;
    bound.append(id);

    DatabaseHelperClass& db = Database();
    const QString table = SQLiteDatabase::QuoteIdentifier(definition_.Table);
    // One default at most: every other one is unmarked in the same
    // transaction, which stores both or neither.
    if (definition_.SingleDefault && FieldValue::Boolean(values.Value(QStringLiteral("DefaultPump")))) {
        db.SQLExecute(QStringLiteral("UPDATE %1 SET DefaultPump = 0").arg(table));
        if (db.GetDatabaseError()) {
            writeFailureReason_ = DatabaseFailure::RollBack(db);
            return false;
        }
    }
    db.SQLExecute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table, assignments.join(QStringLiteral(", ")),
                           SQLiteDatabase::QuoteIdentifier(definition_.KeyColumn)),
                  bound);
    // A row gone from the table is no update: the cleared defaults go back
    // with it, so the library never ends without its default pump.
    if (!db.GetDatabaseError() && !UpdatedOneRow(db)) {
        db.TransactionRollback();
        return false;
    }
    if (!db.CommitOrRollBack(&writeFailureReason_)) return false;
    SavedRecordName = values.HasKey(QStringLiteral("Name")) ? FieldValue::Text(values.Value(QStringLiteral("Name")))
                                                            : Name()->text();
    return true;
}

// ---------------------------------------------------------------- creation and deletion

void LibraryWindow::DoNewRecord()
{
    if (!messages_.GetAcceptCancelSheetMessage(Message(QStringLiteral("This will create a new blank %1 record.")),
                                         QStringLiteral("Cancel"), QStringLiteral("Create")))
        return;
    const std::optional<NewRecord> created = DatabaseNewRecord();
    if (!created) {
        messages_.ShowSheetMessage(AppConstants::WithReason(Message(QStringLiteral("Error with getting new %1.")), writeFailureReason_));
        RestoreDefaults();
        return;
    }
    SavedRecordName = FieldValue::Text(created->Record->Value(QStringLiteral("Name")));
    records_->Insert(created->ID, created->Record);
    PopulateList();
    for (int row = 0; row < List()->ListCount(); ++row) {
        if (List()->Cell(row, 0) == created->ID) {
            List()->SetListIndex(row);
            break;
        }
    }
    DoEditRecord();
    UnfinishedRecordID = created->ID;
    Name()->selectAll();
    anythingChanged = true;
}

std::optional<LibraryWindow::NewRecord> LibraryWindow::DatabaseNewRecord()
{
    DatabaseHelperClass& db = Database();
    writeFailureReason_.clear();
    const QString id = db.GetUniqueIDForTable(definition_.Table, definition_.KeyColumn, machine_.HardwareAddress());
    if (id.isEmpty()) {
        writeFailureReason_ = DatabaseFailure::Reason(db);
        if (writeFailureReason_.isEmpty()) writeFailureReason_ = QStringLiteral("No unused record identifier was found.");
        return std::nullopt;
    }

    DatabaseRecord row;
    row.Column(QStringLiteral("DateTime"), AppConstants::SQLDateTimeString(time_.Clock()));
    row.Column(definition_.KeyColumn, id);
    row.Column(QStringLiteral("Name"), definition_.Placeholder);
    db.InsertRecord(definition_.Table, row);
    if (db.GetDatabaseError()) {
        writeFailureReason_ = DatabaseFailure::RollBack(db);
        return std::nullopt;
    }
    const auto rows = db.SQLSelect(QStringLiteral("SELECT * from %1 WHERE %2 = ?")
                                       .arg(SQLiteDatabase::QuoteIdentifier(definition_.Table),
                                            SQLiteDatabase::QuoteIdentifier(definition_.KeyColumn)),
                                   {id});
    // No row read back means nothing was stored.
    if (db.GetDatabaseError() || !rows || rows->AtEnd()) {
        writeFailureReason_ = DatabaseFailure::RollBack(db);
        return std::nullopt;
    }
    RecordPtr record = rows->CurrentRecord();
    if (!db.CommitOrRollBack(&writeFailureReason_)) return std::nullopt;
    return NewRecord {id, record};
}

void LibraryWindow::DoDeleteRecord(bool quiet)
{
    DeleteRecord(SelectedRecordID, quiet);
}

bool LibraryWindow::DeleteRecord(const QString& id, bool quiet)
{
    if (!quiet && !messages_.GetDoubleConfirm(Message(QStringLiteral("Are you sure you want to delete this %1?")),
                                        QStringLiteral("Cancel"), QStringLiteral("Delete")))
        return false;
    if (!DatabaseDeleteRecord(id)) {
        messages_.ShowSheetMessage(AppConstants::WithReason(Message(QStringLiteral("Error with deleting %1.")), writeFailureReason_));
        return false;
    }
    // A record already gone from memory is as good as deleted.
    records_->Remove(id);
    PopulateList();
    anythingChanged = true;
    return true;
}

bool LibraryWindow::DatabaseDeleteRecord(const QString& id)
{
    DatabaseHelperClass& db = Database();
    db.SQLExecute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(SQLiteDatabase::QuoteIdentifier(definition_.Table),
                           SQLiteDatabase::QuoteIdentifier(definition_.KeyColumn)),
                  {id});
    // A statement that matched no row leaves nothing to delete: success.
    writeFailureReason_.clear();
    return db.CommitOrRollBack(&writeFailureReason_);
}

void LibraryWindow::DiscardUnfinishedRecord()
{
    const QString id = UnfinishedRecordID;
    DeleteRecord(id, true);
    // Whether or not the row could go, the mark ends here: it never points
    // at another record later.
    UnfinishedRecordID.clear();
    SavedRecordName.clear();
}
