/*
 * Runs the program's SQL on one shared connection and keeps row counts of the record tables beside
 * it, so that a count can be had without a query. A transaction that wrote is counted just before
 * its commit; a statement whose own text commits is noticed by the connection's commit counter and
 * counted afterwards. MakeConnection has to come before anything that goes through Connection.
 * Calls about a window's controls pass unchanged to the binding object, and drug names read ahead
 * are handed out only while the database has not changed since.
 */
#include "data/DatabaseHelperClass.h"

#include "base/AppConstants.h"
#include "base/FieldValue.h"
#include "data/AppEnvironment.h"
#include "data/ControlBinding.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseFiles.h"
#include "data/DatabaseReports.h"
#include "data/HashHelperClass.h"

#include <QDir>
#include <QThread>
#include <stdexcept>

// The statements, transactions, kept counts, identifiers and the record
// binding; opening, a new file and backups have files of their own.

namespace {

// The record tables whose rows the menus need counted.
const QString CountedTables[] = {QStringLiteral("MedicationCombinations"), QStringLiteral("Drugs"), QStringLiteral("Pumps")};

}  // namespace

// Doubles each single quote, so that it's becomes it''s and can stand inside a quoted SQL literal.
// The outer quotes are left to the caller.
QString DatabaseHelperClass::EscapeForDatabaseString(const QString& text)
{
    QString escaped = text;
    return escaped.replace(AppConstants::singleQuote, AppConstants::singleQuote + AppConstants::singleQuote);
}

QString DatabaseHelperClass::DatabaseFilePath() const
{
    return QDir(environment_->DataFolder()).filePath(environment_->DatabaseName());
}

QString DatabaseHelperClass::BackupFolderPath() const
{
    return QDir(environment_->DataFolder()).filePath(DatabaseFiles::BackupFolderName);
}

// Throws instead of giving a null connection, so methods built on it, GetDatabaseError included,
// need an opened database. Those that may be called earlier test MainDatabase themselves.
SQLiteDatabase& DatabaseHelperClass::Connection()
{
    if (!MainDatabase) throw std::logic_error("the database has not been opened");
    return *MainDatabase;
}

void DatabaseHelperClass::MakeConnection(const QString& file)
{
    // Names read ahead belong to the connection being replaced, so they go first.
    namesAhead_.reset();
    MainDatabase = std::make_shared<SQLiteDatabase>(file);
    // The remembered setting is applied again here, so one made before opening, or on an earlier
    // connection, reaches the new one.
    MainDatabase->SetManyPagesKept(manyPagesKept_);
}

void DatabaseHelperClass::KeepManyPages(bool many)
{
    manyPagesKept_ = many;
    if (MainDatabase) MainDatabase->SetManyPagesKept(many);
}

// ---------------------------------------------------------------- statements

std::int32_t DatabaseHelperClass::GetRecordCount(const QString& table)
{
    // Asked before every menu opens, also before the database is open.
    if (!MainDatabase || !MainDatabase->IsConnected()) return -1;
    // A table name cannot be bound as a value, so it is quoted into the text.
    const auto rows = SQLSelect(QStringLiteral("SELECT count(*) from ") + SQLiteDatabase::QuoteIdentifier(table));
    if (GetDatabaseError() || !rows || rows->AtEnd()) return -1;
    return FieldValue::Integer(rows->IdxField(1));
}

std::optional<bool> DatabaseHelperClass::TableValueExists(const QString& value, const QString& table,
                                                          const QString& column)
{
    // The outcome has three states: no record set gives nullopt, so that a failed read is not
    // taken for "the value is absent". LIMIT 1 ends the search at the first match.
    const auto rows = SQLSelect(QStringLiteral("SELECT 1 from ") + SQLiteDatabase::QuoteIdentifier(table)
                                    + QStringLiteral(" where ") + SQLiteDatabase::QuoteIdentifier(column)
                                    + QStringLiteral(" = ? LIMIT 1"),
                                {value});
    if (!rows) return std::nullopt;
    return !rows->AtEnd();
}

void DatabaseHelperClass::DisplayDatabaseError(bool rollBack, const QString& message, bool fatal)
{
    // Rolled back before the message, so the transaction does not wait on the user reading it.
    if (rollBack) TransactionRollback();
    if (fatal) Fatal(message);
    else reports_->DatabaseNotice(message);
}

bool DatabaseHelperClass::GetDatabaseError()
{
    return Connection().Error();
}

void DatabaseHelperClass::TransactionCommit()
{
    SQLiteDatabase& db = Connection();
    // Counted inside the transaction, which holds the file: no wait, and
    // exactly what the commit stores.
    const bool wrote = db.Writing();
    const QHash<QString, std::int32_t> counted = wrote ? CountRows() : QHash<QString, std::int32_t>();
    db.Commit();
    // After a failed commit, or one that leaves the transaction open, the old counts stand and
    // countsBehind_ stays set for the commit or rollback that follows.
    if (db.Error() || db.InTransaction()) return;
    // A transaction that wrote nothing can still follow a COMMIT in the same text that did; only
    // then is a recount needed.
    if (wrote) keptCounts_ = counted;
    else if (countsBehind_) RecountRows();
    countsBehind_ = false;
}

void DatabaseHelperClass::TransactionRollback()
{
    SQLiteDatabase& db = Connection();
    db.Rollback();
    // What an earlier COMMIT of the same text stored stays.
    if (countsBehind_ && !db.InTransaction()) {
        RecountRows();
        countsBehind_ = false;
    }
}

// Answers from memory, without a query. It gives -1 when no database is open, the table is not a
// counted one, or its count could not be had. The keys are compared one by one because a hash
// lookup would heed letter case.
std::int32_t DatabaseHelperClass::KeptRecordCount(const QString& table) const
{
    if (!MainDatabase || !MainDatabase->IsConnected()) return -1;
    for (auto kept = keptCounts_.cbegin(); kept != keptCounts_.cend(); ++kept) {
        if (kept.key().compare(table, Qt::CaseInsensitive) == 0) return kept.value();
    }
    return -1;
}

QHash<QString, std::int32_t> DatabaseHelperClass::CountRows()
{
    QHash<QString, std::int32_t> counts;
    for (const QString& table : CountedTables) {
        const std::int64_t rows = Connection().RowCount(table);
        // A negative answer or a count above 2147483647 is kept as -1, the same "unknown" that
        // KeptRecordCount gives.
        counts.insert(table, rows < 0 || rows > INT32_MAX ? -1 : std::int32_t(rows));
    }
    return counts;
}

void DatabaseHelperClass::RecountRows()
{
    keptCounts_ = CountRows();
}

// Catches commits made by the statement's own text. After "COMMIT; BEGIN" the counter has moved
// but a transaction is open again, so the recount is put off through countsBehind_ until that one
// ends; after a plain COMMIT it is done at once.
void DatabaseHelperClass::AfterStatement(std::uint64_t commitsBefore)
{
    if (!MainDatabase || MainDatabase->CommitsBegun() == commitsBefore) return;
    if (MainDatabase->InTransaction()) countsBehind_ = true;
    else RecountRows();
}

// The first test sees the last operation's error, and a pending one skips the commit. The second
// sees that same error or the commit's own. As each operation sets the error anew, call this
// straight after the statement whose outcome matters. The reason is written on failure only and
// may be null.
bool DatabaseHelperClass::CommitOrRollBack(QString* reason)
{
    if (!GetDatabaseError()) TransactionCommit();
    if (!GetDatabaseError()) return true;
    // Read before the rollback, which sets the error anew.
    const QString why = DatabaseFailure::RollBack(*this);
    if (reason) *reason = why;
    return false;
}

void DatabaseHelperClass::SQLExecute(const QString& statement, const QVariantList& values)
{
    SQLiteDatabase& db = Connection();
    // Read before the statement runs, as AfterStatement needs the earlier value to compare with.
    const std::uint64_t commits = db.CommitsBegun();
    db.SQLExecute(statement, values);
    AfterStatement(commits);
}

std::shared_ptr<RecordSet> DatabaseHelperClass::SQLSelect(const QString& statement, const QVariantList& values)
{
    return Counted([&](SQLiteDatabase& db) { return db.SQLSelect(statement, values); });
}

bool DatabaseHelperClass::SQLEachRow(const QString& statement, const QVariantList& values,
                                     const SQLiteDatabase::RowReader& reader)
{
    return Counted([&](SQLiteDatabase& db) { return db.SQLEachRow(statement, values, reader); });
}

bool DatabaseHelperClass::SQLEachTextRow(const QString& statement, const QVariantList& values,
                                         const SQLiteDatabase::TextRowReader& reader)
{
    return Counted([&](SQLiteDatabase& db) { return db.SQLEachTextRow(statement, values, reader); });
}

// Leaves the kept counts alone; TransactionCommit counts the tables once the transaction has
// written.
void DatabaseHelperClass::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    Connection().InsertRecord(table, record);
}

// ---------------------------------------------------------------- identifiers

QString DatabaseHelperClass::GetUniqueIDForTable(const QString& table, const QString& identifierColumn,
                                                 const QString& seed)
{
    // Tries candidates until one is not in the column. An empty result means that a lookup failed
    // or the attempts ran out, so callers must test for it. With a limit of 3, the third taken
    // candidate ends the search, since attempts is then 3.
    HashHelperClass& hashes = environment_->Hashes();
    for (std::int32_t attempts = 1;; ++attempts) {
        const QString candidate = hashes.MakeHashForUniqueString(seed);
        const std::optional<bool> taken = TableValueExists(candidate, table, identifierColumn);
        if (!taken) return {};
        if (!*taken) return candidate;
        // Read afresh on every attempt; 0 or less sets no limit.
        const std::int32_t limit = environment_->UniqueKeyAttempts();
        if (limit > 0 && attempts >= limit) return {};
        QThread::yieldCurrentThread();
    }
}

// ---------------------------------------------------------------- record binding

void DatabaseHelperClass::EnableEditControls(QWidget* window, bool enable, const QStringList& except)
{
    binding_->EnableEditControls(window, enable, except);
}

bool DatabaseHelperClass::ControlIsIn(const QString& name, const QStringList& names)
{
    return binding_->ControlIsIn(name, names);
}

void DatabaseHelperClass::KeyControlsLock(QWidget* window, bool lock, const QStringList& keys)
{
    binding_->KeyControlsLock(window, lock, keys);
}

void DatabaseHelperClass::ClearEditControls(QWidget* window)
{
    binding_->ClearEditControls(window);
}

void DatabaseHelperClass::PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records,
                                           const QString& key)
{
    binding_->PopulateControls(window, record, records, key);
}

RecordDictionary DatabaseHelperClass::UpdateRecordDictionary(QWidget* window, RecordPtr& record,
                                                             const QStringList& except)
{
    return binding_->UpdateRecordDictionary(window, record, except);
}

void DatabaseHelperClass::ReadDrugNamesAhead(const QString& firstRow)
{
    namesAhead_.reset();
    if (!MainDatabase || !MainDatabase->IsConnected()) return;
    namesAheadConnection_ = MainDatabase;
    // Noted before the reading starts, so a commit begun at any time after it shows as a different
    // number when the names are taken.
    namesAheadCommits_ = MainDatabase->CommitsBegun();
    namesAhead_ = std::make_unique<DrugNamesReadAhead>(MainDatabase->DatabaseFile(), firstRow);
}

std::optional<DrugNameLists> DatabaseHelperClass::TakeDrugNamesReadAhead(const QString& firstRow)
{
    if (!namesAhead_) return std::nullopt;
    // Moved out first, so one reading serves one call at most, whether or not its result is fit
    // for use.
    const std::unique_ptr<DrugNamesReadAhead> ahead = std::move(namesAhead_);
    // The lists count only if the same connection is still open, has begun no commit since, has no
    // writes pending and the same first row is wanted. A counter noted as 4 and now 5 gives
    // nullopt, and the caller has to read the names itself.
    const bool same = MainDatabase && namesAheadConnection_.lock() == MainDatabase && MainDatabase->IsConnected()
        && MainDatabase->CommitsBegun() == namesAheadCommits_ && !MainDatabase->Writing() && ahead->FirstRow() == firstRow;
    std::optional<DrugNameLists> read = ahead->Take();
    if (!same || !read) return std::nullopt;
    ++drugNamesTakenAhead_;
    return read;
}
