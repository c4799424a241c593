#pragma once

#include "base/DatabaseRecord.h"
#include "base/RecordSet.h"
#include "base/SQLiteDatabase.h"
#include "data/DrugNamesReadAhead.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>

class AppEnvironment;
class ControlBinding;
class DatabaseReports;
class QWidget;

// The program's one way to its database file "Tavrin Database.rsd": creates,
// opens, checks, backs up and rebuilds it, runs every statement and
// transaction, hands out record identifiers, reports database errors and
// binds window controls to records.
//
// Writes open a transaction; TransactionCommit makes them durable and
// TransactionRollback undoes every write since the last commit. The statement
// operations work on MainDatabase and throw std::logic_error while there is
// none (before the first OpenDatabase).
//
// Every write of the program passes through here, so the rows of the record
// tables are counted here too: when the file is opened and, before each
// commit of a write, inside its transaction, which holds the file, so the
// count never waits for another program. The menus read those counts and
// no table.
//
// Every statement draws on one lock wait (Waits), which the application
// renews at each request of the user: however many statements a request
// runs, it waits for another program's lock no longer than that in all.
//
// It reports its errors and a rebuilt file to the reports it is handed,
// which tell the user, takes the data folder, the file name, the clock and
// the identifiers' hash helper from the environment, and hands the record
// binding on to the binding it is handed.
class DatabaseHelperClass {
public:
    DatabaseHelperClass(DatabaseReports& reports, const AppEnvironment& environment, ControlBinding& binding)
        : reports_(&reports), environment_(&environment), binding_(&binding),
          lockWait_(std::make_shared<LockWait>(BusyTimeoutMilliseconds, LockWait::Renewal::ByOwner))
    {
    }
    virtual ~DatabaseHelperClass() = default;

    // The connection; replaced by every OpenDatabase.
    std::shared_ptr<SQLiteDatabase> MainDatabase;
    // How long the statements wait in all for another program's lock on the
    // file, from one renewal of Waits to the next; taken at each open.
    int BusyTimeoutMilliseconds = 5000;
    // The wait every connection this helper opens shares.
    LockWait& Waits() { return *lockWait_; }

    // Rows of the table; -1 when it cannot be counted.
    virtual std::int32_t GetRecordCount(const QString& table);
    // The rows of "MedicationCombinations", "Drugs" or "Pumps" as last
    // counted, without reading the file; -1 for another table, or while no
    // database is open or the count could not be read.
    std::int32_t KeptRecordCount(const QString& table) const;
    // Creates the file of MainDatabase, with the four tables and the version
    // row in a transaction it leaves open; false after a fatal message.
    virtual bool CreateDatabaseFile();
    virtual void DisplayDatabaseError(bool rollBack, const QString& message, bool fatal);
    virtual void CloseDatabase();
    // Creates and seeds a missing file; opens and checks an existing one,
    // backing up and rebuilding it when its structure is out of date or it is
    // damaged. A file another program holds, or one that cannot be backed
    // up, is never replaced: that ends the program with a message naming it.
    virtual void OpenDatabase();
    // The same, except that an error which must end the program is returned
    // (empty when the database is open) for the caller to act on.
    QString OpenDatabaseOrTellWhyNot();
    virtual std::int32_t NumberOfTables();
    // A verified copy of the database file in "Database Backups".
    virtual bool CopyDatabaseFile();
    // Why the last CopyDatabaseFile made no copy, when that is known.
    const QString& BackupFailure() const { return backupFailure_; }
    virtual void DeleteAndCreateNewDatabase();
    // The shipped drugs and pumps, written into the open transaction; a
    // failure writes none of them and is told once the file is in place.
    virtual void InitialFillTestDatabase();
    // Deletes the rows of each table whose Name is its placeholder ("<New
    // Drug>"), ignoring letter case, and commits; writes nothing when there
    // are none. False (rolled back) when that failed, with the reason in the
    // system's words when one is asked for.
    bool RemoveUnfinishedRecords(const QList<QPair<QString, QString>>& placeholders, QString* reason = nullptr);
    // An identifier that no row of the table has in the column; empty when
    // none could be had.
    virtual QString GetUniqueIDForTable(const QString& table, const QString& identifierColumn, const QString& seed);
    // Whether a row has the value in the column; no value when the lookup failed.
    virtual std::optional<bool> TableValueExists(const QString& value, const QString& table, const QString& column);
    virtual bool GetDatabaseError();
    virtual void TransactionCommit();
    virtual void TransactionRollback();
    // Ends the writes just made: commits them, or rolls them back when the
    // last write or the commit failed. True when they are stored; on a
    // failure the reason, in the system's words, when one is asked for.
    bool CommitOrRollBack(QString* reason = nullptr);
    // The values are bound, in order, to the statement's "?" parameters.
    virtual void SQLExecute(const QString& statement, const QVariantList& values = {});
    // Null when the statement failed.
    virtual std::shared_ptr<RecordSet> SQLSelect(const QString& statement, const QVariantList& values = {});
    // Each row handed to the reader as it is read, none kept; false when the
    // statement failed, maybe after some rows.
    virtual bool SQLEachRow(const QString& statement, const QVariantList& values, const SQLiteDatabase::RowReader& reader);
    // The same with each value as UTF-8 (SQLiteDatabase::SQLEachTextRow).
    virtual bool SQLEachTextRow(const QString& statement, const QVariantList& values,
                                const SQLiteDatabase::TextRowReader& reader);
    // Whether the connection keeps many pages once read (as it does unless
    // told) or a few, while reads pass every page once; for this connection
    // and those opened later (SQLiteDatabase::SetManyPagesKept).
    void KeepManyPages(bool many);
    // The drug popups' rows, read from the open file on a thread and a
    // connection of their own (DrugNamesReadAhead) while the caller goes on.
    void ReadDrugNamesAhead(const QString& firstRow);
    // Those rows, once, if the connection would read the same: it is the one
    // they were read beside, it has committed nothing since they began and
    // holds no write waiting for its commit. Otherwise nothing, and the
    // caller reads them itself.
    std::optional<DrugNameLists> TakeDrugNamesReadAhead(const QString& firstRow);
    // How many times TakeDrugNamesReadAhead handed rows over.
    std::int32_t DrugNamesTakenAhead() const { return drugNamesTakenAhead_; }
    virtual void InsertRecord(const QString& table, const DatabaseRecord& record);

    // The record binding, handed on to the binding.
    virtual void EnableEditControls(QWidget* window, bool enable, const QStringList& except);
    virtual bool ControlIsIn(const QString& name, const QStringList& names);
    virtual void KeyControlsLock(QWidget* window, bool lock, const QStringList& keys);
    virtual void ClearEditControls(QWidget* window);
    virtual void PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records, const QString& key);
    virtual RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr& record, const QStringList& except);

    // The text with each single quote doubled, for a statement's quoted text.
    static QString EscapeForDatabaseString(const QString& text);

    QString DatabaseFilePath() const;
    QString BackupFolderPath() const;
    // The copy that the last successful CopyDatabaseFile made.
    const QString& LastBackupPath() const { return lastBackup_; }

protected:
    // Writes the copy; CopyDatabaseFile checks it afterwards.
    virtual bool WriteBackupCopy(const QString& source, const QString& destination);
    virtual void DeleteDatabaseFile(const QString& path);

private:
    // Busy: another program holds the file. Damaged: it fails the check of
    // its pages. Unreadable: the check or the version cannot be read for
    // another reason (the disk, a journal that cannot be written).
    enum class Version { Current, TableMissing, Differs, Busy, Damaged, Unreadable };
    Version CheckVersion(QString& stored);
    // The last statement failed because another program holds the file.
    bool IsBusy() const;
    // The last statement failed because the file is damaged or no database.
    bool IsDamage() const;
    // Why the check or the version of the file could not be read.
    QString UnreadableReason();
    static QString InUseMessage(const QString& file);
    // Backs up (unless a verified copy exists), deletes and creates anew;
    // false when the new file is not open.
    bool ReplaceDatabaseFile();
    // A new file made aside and put in its place whole, the tables, the
    // version row and the shipped rows in one commit: a failure leaves no
    // file and says why. False after a fatal message.
    bool MakeNewDatabaseFile();
    SQLiteDatabase& Connection();
    // The connection to this file, made as this helper keeps pages.
    void MakeConnection(const QString& file);
    // The counts of the record tables, from the connection as it stands.
    QHash<QString, std::int32_t> CountRows();
    void RecountRows();
    // After a statement: a COMMIT in its text (the developer's SQL window)
    // stored whatever it held, so the counts are taken again.
    void AfterStatement(std::uint64_t commitsBefore);
    // Runs a statement on the connection, then AfterStatement.
    template <typename Run>
    auto Counted(Run run)
    {
        SQLiteDatabase& db = Connection();
        const std::uint64_t commits = db.CommitsBegun();
        auto result = run(db);
        AfterStatement(commits);
        return result;
    }
    // Reports the message as fatal, or keeps it for OpenDatabaseOrTellWhyNot.
    void Fatal(const QString& message);
    // OpenDatabase's steps.
    void OpenDatabaseFile();

    DatabaseReports* reports_;
    const AppEnvironment* environment_;
    ControlBinding* binding_;
    QString lastBackup_;
    QString backupFailure_;
    // Why "Database Backups" could not be made at the open, when it could not.
    QString backupFolderFailure_;
    // A rebuild happens at most once per run; a file that comes back out of
    // date after one (it could not be deleted) ends the program instead.
    bool rebuilt_ = false;
    bool fatalShown_ = false;
    bool manyPagesKept_ = true;
    bool deferFatal_ = false;
    QString pendingFatal_;
    std::shared_ptr<LockWait> lockWait_;
    QHash<QString, std::int32_t> keptCounts_;
    // A commit went by that the counts do not include yet.
    bool countsBehind_ = false;
    // The drug names being read ahead, the connection they were read beside
    // and its commits then.
    std::unique_ptr<DrugNamesReadAhead> namesAhead_;
    std::weak_ptr<SQLiteDatabase> namesAheadConnection_;
    std::uint64_t namesAheadCommits_ = 0;
    std::int32_t drugNamesTakenAhead_ = 0;
    // The shipped rows could not be written (and why, when known); told
    // once the new file is in place.
    bool seedFailed_ = false;
    QString seedFailure_;
};
