#pragma once

#include "base/DatabaseRecord.h"
#include "base/LockWait.h"
#include "base/RecordSet.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One connection to an SQLite file through the C API. Every operation sets
// the error flag, code and message of the last operation anew.
//
// A write opens a transaction when none is open, so that Rollback undoes
// every write since the last Commit; Commit and Rollback without an open
// transaction do nothing and report no error.
//
// Another program's lock is waited for as its LockWait allows: for each
// statement, or out of an allowance its owner shares and renews.
class SQLiteDatabase {
public:
    explicit SQLiteDatabase(QString databaseFile);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const QString& DatabaseFile() const { return file_; }

    // Opens an existing file for reading and writing; never creates one.
    // The file is looked at first: anything but an ordinary file (or a link
    // to one) is refused before SQLite opens it (a named pipe would wait for
    // a writer for ever), with the reason in FileRefusal; so is a journal,
    // write-ahead log or shared memory beside it that is no ordinary file.
    // Every file SQLite opens afterwards passes OrdinaryFileVFS. A file that
    // cannot be written is opened for reading, and ReadOnlyCause says why.
    // Each statement waits up to that long for another program's lock.
    bool Connect(int busyTimeoutMilliseconds);
    bool Connect(std::shared_ptr<LockWait> lockWait);
    // Creates an empty database file with mode 0600 (or opens what is there)
    // and connects. A file that cannot be made fails with the system's
    // reason for that, not for a later try.
    bool CreateDatabaseFile(int busyTimeoutMilliseconds);
    bool CreateDatabaseFile(std::shared_ptr<LockWait> lockWait);
    void Close();
    bool IsConnected() const { return db_ != nullptr; }
    // For a file that is made aside and put in place only once it is whole:
    // its journal is kept in memory and nothing is synced, so the one commit
    // writes the file alone. The caller syncs the finished file.
    bool KeepJournalInMemory();
    // Whether the connection keeps many of the file's pages in memory once
    // read (up to 32 MB, as it does unless told), so that identifiers looked
    // up by reading a whole table stay quick, or a few, for reads that pass
    // every page once and need none again soon. For this connection and
    // every later opening; never kept in the file.
    void SetManyPagesKept(bool many);
    // The bytes of pages the connection holds in memory now; 0 when closed.
    qint64 PageBytesHeld() const;

    // Runs every statement of the text; the values are bound in order to the
    // statements' "?" parameters. Stops at the first failing statement.
    void SQLExecute(const QString& statement, const QVariantList& values = {});
    // The rows of the statement, read whole; null when it failed.
    std::shared_ptr<RecordSet> SQLSelect(const QString& statement, const QVariantList& values = {});
    // Hands each row of the statement to the reader as it is read and keeps
    // none, so a long list costs the memory of one row. False when it failed,
    // maybe after some rows.
    using RowReader = std::function<void(const QVariantList& row)>;
    bool SQLEachRow(const QString& statement, const QVariantList& values, const RowReader& reader);
    // The same with each value as UTF-8, valid while the reader runs: a text
    // as it is stored, any other value as FieldValue::Text gives it. A long
    // list of texts is read without a text made for each.
    using TextRowReader = std::function<void(const QList<QByteArrayView>& row)>;
    bool SQLEachTextRow(const QString& statement, const QVariantList& values, const TextRowReader& reader);
    // One row, every value bound by column name.
    void InsertRecord(const QString& table, const DatabaseRecord& record);
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // A transaction that has written (and holds the write lock) is open.
    bool Writing() const;
    // How many commits of written transactions were begun, a typed COMMIT
    // included. One that fails (the file is busy) leaves its transaction open.
    std::uint64_t CommitsBegun() const { return commitsBegun_; }
    // Whether the last SQLExecute or SQLSelect ran a statement that SQLite
    // refuses inside a transaction (VACUUM) on its own, outside one.
    bool RanOutsideTransaction() const { return ranOutsideTransaction_; }

    // Takes and releases a read lock, so that nothing changes the file in
    // between (a file copy, for example). Fails while writes of this
    // connection wait for their commit.
    bool BeginRead();
    void EndRead();
    // Leaves write-ahead logging (which another program may have set), so
    // that the file alone holds every committed row; false when it could not.
    bool LeaveWriteAheadLog();

    // The rows of the table, -1 when they cannot be counted. Leaves the
    // error of the last operation as it was.
    std::int64_t RowCount(const QString& table);

    // One row per table of the file (column "name"); null when it failed.
    std::shared_ptr<RecordSet> TableSchema();

    bool Error() const { return error_; }
    int ErrorCode() const { return errorCode_; }
    const QString& ErrorMessage() const { return errorMessage_; }
    // The system's error number behind a failed read, write or open of the
    // file (EFBIG for a file-size limit); 0 for any other failure.
    int SystemErrorCode() const { return systemError_; }
    // Why the last operation refused a file without opening it, in one
    // sentence naming it ("The file "…-journal" is not an ordinary file."),
    // the database or a file SQLite keeps beside it; empty otherwise.
    const QString& FileRefusal() const { return fileRefusal_; }
    // Why the connected file can only be read (EROFS, EACCES), so that a
    // refused write says so; 0 when it can be written.
    int ReadOnlyCause() const { return readOnlyCause_; }

    // "name" with every double quote doubled: safe as a table or column name.
    static QString QuoteIdentifier(const QString& name);

private:
    // From the first statement of a text to its last: the lock wait's span.
    struct StatementScope;
    bool Open(int flags, std::shared_ptr<LockWait> lockWait);
    // True when the file is one to connect; otherwise the failure is set.
    bool LookAtFile();
    // True unless a journal, write-ahead log or shared memory beside the file
    // is there and is no ordinary file; otherwise the failure names it.
    bool LookBeside();
    bool Refused(const QString& reason);
    bool FailedOpening(int systemError);
    static int BusyHandler(void* self, int attempt);
    static int CommitHook(void* self);
    // Runs the text statement by statement; when rows is given, it receives
    // the result of the last statement that has columns, and the reader each
    // row of every statement as it is read.
    bool Run(const QString& statement, const QVariantList& values, std::shared_ptr<RecordSet>* rows,
             const RowReader* reader = nullptr, const TextRowReader* textReader = nullptr);
    bool Bind(sqlite3_stmt* statement, const QVariantList& values, int& next);
    bool Plain(const char* statement);
    const char* CacheSizePragma() const;
    void Succeeded();
    bool Failed();
    bool Failed(int code, const QString& message);

    QString file_;
    sqlite3* db_ = nullptr;
    std::shared_ptr<LockWait> lockWait_;
    // Statements within statements (the BEGIN a write opens) wait as one.
    int statementDepth_ = 0;
    std::uint64_t commitsBegun_ = 0;
    bool readLockTaken_ = false;
    bool manyPagesKept_ = true;
    bool ranOutsideTransaction_ = false;
    bool error_ = false;
    int errorCode_ = 0;
    int systemError_ = 0;
    int readOnlyCause_ = 0;
    QString errorMessage_;
    QString fileRefusal_;
};
