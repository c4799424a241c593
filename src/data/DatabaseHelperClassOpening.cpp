/*
 * Decides at start-up what becomes of the database file. A missing file is created, a current one
 * has its rows counted, one that is in use or unreadable is left alone with a fatal message, and
 * an outdated or damaged one is copied and replaced. OpenDatabaseFile takes these steps on the
 * verdict of CheckVersion, and replacing the file leads back into OpenDatabaseFile for the new
 * one. It returns nothing, so success is read from fatalShown_, which Fatal sets whether it
 * reports the message or keeps it. The cleaning of unfinished rows, the closing and the table
 * count work on the connection this leaves.
 */
#include "data/DatabaseHelperClass.h"

#include "base/AppConstants.h"
#include "base/FieldValue.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseFiles.h"
#include "data/DatabaseReports.h"
#include "data/FamilyApplicationConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

// Opening the file at start-up: the check of its pages and version, and what
// follows from them.

using DatabaseFiles::CannotOpenMessage;
using DatabaseFiles::Exists;

// It does not end the calling method, so callers must leave by themselves after it. When messages
// are kept, the first one wins, because later ones tend to follow from it.
void DatabaseHelperClass::Fatal(const QString& message)
{
    fatalShown_ = true;
    // While start-up opens the file, the first such error is handed back to it.
    if (!deferFatal_) reports_->FatalDatabaseError(message);
    else if (pendingFatal_.isEmpty()) pendingFatal_ = message;
}

void DatabaseHelperClass::OpenDatabase()
{
    // The message is reported only after the opening has finished and the deferral is switched off
    // again.
    const QString fatal = OpenDatabaseOrTellWhyNot();
    if (!fatal.isEmpty()) reports_->FatalDatabaseError(fatal);
}

QString DatabaseHelperClass::OpenDatabaseOrTellWhyNot()
{
    pendingFatal_.clear();
    deferFatal_ = true;
    // A guard rather than a plain assignment, so that an exception thrown while opening cannot
    // leave later fatal errors silently kept instead of reported.
    const auto resume = qScopeGuard([this] { deferFatal_ = false; });
    OpenDatabaseFile();
    return pendingFatal_;
}

// Runs a second time, nested, when the file is replaced: ReplaceDatabaseFile deletes the old file
// and calls this again, which then finds no file and makes a new one.
void DatabaseHelperClass::OpenDatabaseFile()
{
    // Cleared on the nested run too, so after a replacement the flag speaks for the new file.
    fatalShown_ = false;
    keptCounts_.clear();
    countsBehind_ = false;
    lockWait_->SetMilliseconds(BusyTimeoutMilliseconds);
    const QString file = DatabaseFilePath();
    // Made before the file is looked at, because the backup takes the path from MainDatabase even
    // when nothing is connected.
    MakeConnection(file);
    // The user's alone, as the whole data folder is. A failure is told only
    // when a backup is needed.
    backupFolderFailure_.clear();
    // Something other than a folder under this name passes here without an error; CopyDatabaseFile
    // detects and names it when a backup is needed.
    if (!QFileInfo::exists(BackupFolderPath())
        && ::mkdir(QFile::encodeName(BackupFolderPath()).constData(), S_IRWXU) != 0) {
        backupFolderFailure_ = QStringLiteral("The folder \"%1\" could not be made: %2.")
                                   .arg(QDir::toNativeSeparators(BackupFolderPath()),
                                        QString::fromLocal8Bit(std::strerror(errno)));
    }

    if (!Exists(file)) {
        // Counted after the file is made, since making it closes a connection and that clears the
        // counts.
        if (MakeNewDatabaseFile()) RecountRows();
        return;
    }
    if (!MainDatabase->Connect(lockWait_)) {
        if (IsBusy()) Fatal(InUseMessage(file));
        else Fatal(AppConstants::WithReason(CannotOpenMessage, DatabaseFailure::Reason(*this)));
        return;
    }
    QString stored;
    QString message;
    // Shown when the file cannot be backed up, so it is left as it is.
    QString noBackup = QStringLiteral("Database structure is out of date, but the old database file could not be "
                                      "backed up.  It was left as it is.");
    bool damaged = false;
    // Current, Busy and Unreadable end here with the file untouched. Damaged, TableMissing and
    // Differs go on to the backup and replacement below.
    switch (CheckVersion(stored)) {
    case Version::Current:
        RecountRows();
        return;
    case Version::Busy:
        // Another program's file is never taken for a damaged or an old one.
        Fatal(InUseMessage(file));
        return;
    case Version::Unreadable:
        Fatal(AppConstants::WithReason(CannotOpenMessage, UnreadableReason()));
        return;
    case Version::Damaged:
        // Nothing the connection would write to it can be trusted: the
        // backup is of the file's bytes as they are.
        CloseDatabase();
        damaged = true;
        noBackup = QStringLiteral("The database file \"%1\" is damaged and could not be backed up.  "
                                  "It was left as it is.").arg(QDir::toNativeSeparators(file));
        break;
    case Version::TableMissing:
        message = QStringLiteral("Database structure is out of date.  AdminParameters table missing.  "
                                 "The old database file was backed up and a new empty database was created for use.");
        break;
    case Version::Differs:
        message = QStringLiteral("Database structure (") + stored
            + QStringLiteral(") is out of date.  The old database file was backed up and a new empty database was "
                             "created for use.");
        break;
    }
    // Tested before the copy, so a file that is still bad after a rebuild does not add another
    // backup at each open.
    if (rebuilt_) {
        Fatal(damaged ? QStringLiteral("The damaged database file \"%1\" could not be replaced by a new one.  It was "
                                       "left as it is.").arg(QDir::toNativeSeparators(file))
                      : QStringLiteral("The out-of-date database file could not be replaced by a new one.  "
                                       "It was left as it is, and a copy of it is in \"Database Backups\"."));
        return;
    }
    // An outdated file is still connected here, so the copy is made under a read lock; a damaged
    // one was closed above and is copied without one. ReplaceDatabaseFile then finds this copy
    // equal to the file and makes no second one.
    if (!CopyDatabaseFile()) {
        Fatal(AppConstants::WithReason(noBackup, backupFailure_));
        return;
    }
    if (damaged) {
        message = QStringLiteral("The database file was damaged.  It was backed up to \"%1\" and a new database was "
                                 "created for use.").arg(QDir::toNativeSeparators(lastBackup_));
    }
    // Set before the replacement, because that runs this method again: set afterwards, a new file
    // that also failed the check would be replaced over and over.
    rebuilt_ = true;
    if (!ReplaceDatabaseFile() || fatalShown_) return;

    reports_->DatabaseRebuilt(message);
}

QString DatabaseHelperClass::UnreadableReason()
{
    // The failed statement is still the last one.
    if (const QString reason = DatabaseFailure::Reason(*this); !reason.isEmpty()) return reason;
    // Falls back to SQLite's own text: with "disk I/O error" the result is "The database version
    // could not be read (disk I/O error)." The query that counts the table may also give no row
    // and no error, which leaves the plain sentence.
    const QString detail = MainDatabase && MainDatabase->Error() ? MainDatabase->ErrorMessage() : QString();
    return detail.isEmpty() ? QStringLiteral("The database version could not be read.")
                            : QStringLiteral("The database version could not be read (%1).").arg(detail);
}

bool DatabaseHelperClass::IsDamage() const
{
    if (!MainDatabase || !MainDatabase->Error()) return false;
    // The low byte is SQLite's primary code; extended codes add detail above it.
    // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, which is SQLITE_CORRUPT.
    const int code = MainDatabase->ErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool DatabaseHelperClass::IsBusy() const
{
    if (!MainDatabase || !MainDatabase->Error()) return false;
    // Reduced to the primary code as in IsDamage: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is
    // 5, SQLITE_BUSY.
    const int code = MainDatabase->ErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString DatabaseHelperClass::InUseMessage(const QString& file)
{
    return QStringLiteral("Cannot open database file \"%1\": the database is in use by another program.  "
                          "Close that program, then start Tavrin again.")
        .arg(QDir::toNativeSeparators(file));
}

// Goes from the pages to the table to the version row, each query relying on the one before. The
// argument is set only when the row query succeeds, so it means something for Current and Differs
// alone.
DatabaseHelperClass::Version DatabaseHelperClass::CheckVersion(QString& stored)
{
    // A damaged file is found here rather than by the first save.
    const auto check = SQLSelect(QStringLiteral("PRAGMA quick_check"));
    // Busy is tested first, so that a lock held elsewhere can never lead to a replacement.
    if (!check) return IsBusy() ? Version::Busy : IsDamage() ? Version::Damaged : Version::Unreadable;
    if (check->AtEnd() || FieldValue::Text(check->IdxField(1)) != u"ok") return Version::Damaged;

    // Asked of the schema first, so that a missing table is told apart from a failed read. NOCASE
    // matches how SQLite treats table names.
    const auto tables = SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                 "AND name = 'AdminParameters' COLLATE NOCASE"));
    if (!tables || tables->AtEnd()) return IsBusy() ? Version::Busy : Version::Unreadable;
    if (FieldValue::Integer(tables->IdxField(1)) == 0) return Version::TableMissing;

    // The value is read by position, as field 2 counted from 1, so AdminValue must stay the second
    // column of the table.
    const auto version = SQLSelect(QStringLiteral("select * from AdminParameters where AdminKey = ?"),
                                   {QStringLiteral("Database Version")});
    if (!version) return IsBusy() ? Version::Busy : Version::Unreadable;
    // A table without the version row counts as another version.
    stored = version->AtEnd() ? QString() : FieldValue::Text(version->IdxField(2));
    // Only an exact match is current; a file with a newer version is backed up and replaced just
    // like an older one.
    return stored == FamilyApplicationConstants::CurrentDatabaseVersionString() ? Version::Current : Version::Differs;
}

// Call it with no other write pending: its commit would store that write too, and its rollback
// would undo it. Without an open connection it returns false and leaves the reason untouched.
bool DatabaseHelperClass::RemoveUnfinishedRecords(const QList<QPair<QString, QString>>& placeholders, QString* reason)
{
    if (!MainDatabase || !MainDatabase->IsConnected()) return false;
    // Compared ignoring letter case, as every placeholder is.
    auto where = [](const QString& table) {
        // A table name cannot be bound to "?", so it is quoted into the statement, while the
        // placeholder is bound as a value.
        return SQLiteDatabase::QuoteIdentifier(table) + QStringLiteral(" WHERE Name = ? COLLATE NOCASE");
    };
    // Looked for first: a file that cannot be written (a read-only disk) is
    // refused any DELETE, even one that would remove nothing.
    qlonglong found = 0;
    for (const auto& [table, name] : placeholders) {
        const auto rows = SQLSelect(QStringLiteral("SELECT count(*) FROM ") + where(table), {name});
        if (!rows || rows->AtEnd()) {
            if (reason) *reason = DatabaseFailure::Reason(*this);
            return false;
        }
        found += FieldValue::Integer(rows->IdxField(1));
    }
    // The counts are summed over the tables: with 0 in one and 1 in another, the DELETE runs on
    // both.
    if (found == 0) return true;
    for (const auto& [table, name] : placeholders) {
        SQLExecute(QStringLiteral("DELETE FROM ") + where(table), {name});
        if (GetDatabaseError()) {
            // The rollback must happen whether or not a reason is wanted, so it stands outside the
            // test. It also restores rows deleted from earlier tables in the list.
            const QString why = DatabaseFailure::RollBack(*this);
            if (reason) *reason = why;
            return false;
        }
    }
    return CommitOrRollBack(reason);
}

void DatabaseHelperClass::CloseDatabase()
{
    // Dropped first, as the read-ahead has its own thread and connection on the same file, which
    // may be about to be deleted or renamed.
    namesAhead_.reset();
    if (MainDatabase) MainDatabase->Close();
    keptCounts_.clear();
    countsBehind_ = false;
}

// Gives 0 both for a file without tables and for a schema that could not be read, so a caller
// cannot tell them apart by the number.
std::int32_t DatabaseHelperClass::NumberOfTables()
{
    const auto tables = Connection().TableSchema();
    if (!tables) return 0;
    std::int32_t count = 0;
    for (; !tables->AtEnd(); tables->MoveNext()) ++count;
    return count;
}
