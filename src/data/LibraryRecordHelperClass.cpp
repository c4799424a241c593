#include "data/LibraryRecordHelperClass.h"

#include "base/AppConstants.h"
#include "data/AppEnvironment.h"
#include "base/NumberText.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "data/RecordExchange.h"

#include <QHash>
#include <cmath>

namespace {

// The declared type of each column (names folded), as SQLite reports it.
QHash<QString, QString> DeclaredTypes(DatabaseHelperClass& db, const QString& table)
{
    QHash<QString, QString> types;
    const auto rows =
        db.SQLSelect(QStringLiteral("PRAGMA table_info(") + SQLiteDatabase::QuoteIdentifier(table) + u')');
    if (!rows) return types;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
        types.insert(FieldValue::Text(rows->Field(QStringLiteral("name"))).toCaseFolded(),
                     FieldValue::Text(rows->Field(QStringLiteral("type"))).toUpper());
    }
    return types;
}

// SQLite's rule for a column that keeps text as it is given.
bool HoldsText(const QString& declaredType)
{
    return declaredType.contains(u"CHAR") || declaredType.contains(u"CLOB") || declaredType.contains(u"TEXT");
}

}  // namespace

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
    const RecordExchange::Imported imported = RecordExchange::ImportFromFile(
        environment_->Files(), table_.Kind, [this](const RecordDictionary& record) { return Refusal(record); });
    if (!imported.record) return imported.status;

    DatabaseHelperClass& db = environment_->Database();
    const QString id = db.GetUniqueIDForTable(table_.Name, table_.IdentifierColumn, environment_->HardwareAddress());
    if (id.isEmpty()) {
        const QString reason = DatabaseFailure::Reason(db);
        return RecordExchange::ImportRefused(reason.isEmpty() ? QStringLiteral("No unused record identifier was found.")
                                                              : reason);
    }

    QString refusal;
    std::optional<DatabaseRecord> row = ImportedRow(*imported.record, id, refusal);
    if (!row) return RecordExchange::ImportRefused(refusal);
    PrepareImportedRow(*row);
    db.InsertRecord(table_.Name, *row);
    if (QString reason; !db.CommitOrRollBack(&reason)) return RecordExchange::ImportRefused(reason);
    ShowImported(window, id);
    return QStringLiteral("Success. File imported properly.");
}

QString LibraryRecordHelperClass::Refusal(const RecordDictionary& record) const
{
    const QString name = FieldValue::Text(record.Value(QStringLiteral("Name")));
    if (table_.ReservedNames.contains(name, Qt::CaseInsensitive))
        return QStringLiteral("Name may not be %1.").arg(name);
    if (QString refusal = RecordExchange::QuantityRefusal(record, table_.Quantities); !refusal.isEmpty()) return refusal;
    return RecordExchange::FlagRefusal(record, table_.Flags);
}

std::optional<DatabaseRecord> LibraryRecordHelperClass::ImportedRow(const RecordDictionary& record, const QString& id,
                                                                     QString& refusal)
{
    DatabaseHelperClass& db = environment_->Database();
    const QHash<QString, QString> types = DeclaredTypes(db, table_.Name);
    if (types.isEmpty()) {
        refusal = DatabaseFailure::Why(db);
        return std::nullopt;
    }
    DatabaseRecord row;
    // The row is dated by its import; the file's identifier and date are not taken.
    row.Column(QStringLiteral("DateTime"), AppConstants::SQLDateTimeString(environment_->Clock()));
    row.Column(table_.IdentifierColumn, id);
    for (qsizetype i = 0; i < record.Count(); ++i) {
        const QString& column = record.KeyAt(i);
        if (column.compare(table_.IdentifierColumn, Qt::CaseInsensitive) == 0
            || column.compare(QStringLiteral("DateTime"), Qt::CaseInsensitive) == 0)
            continue;
        if (!types.contains(column.toCaseFolded())) {
            refusal = QStringLiteral("%1 is not a member of a %2 record.").arg(column, table_.Kind.toLower());
            return std::nullopt;
        }
        const QVariant& value = record.ValueAt(i);
        const bool number = value.typeId() == QMetaType::Double;
        const bool textColumn = HoldsText(types.value(column.toCaseFolded()));
        // A text such as "INF" would be read back from a numeric column as
        // a drug limit without bound.
        if (!number && !textColumn && !std::isfinite(NumberText::LeadingNumber(FieldValue::Text(value)))) {
            refusal = column + QStringLiteral(" is not a number.");
            return std::nullopt;
        }
        if (number && !textColumn) row.Column(column, value);
        else row.Column(column, number ? NumberText::FromDouble(value.toDouble()) : FieldValue::Text(value));
    }
    return row;
}
