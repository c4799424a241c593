#include "base/SQLiteDatabase.h"

#include "base/FieldValue.h"
#include "base/OrdinaryFileVFS.h"
#include "base/WholeFile.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A statement SQLite refuses inside a transaction.
bool OutsideTransactionOnly(sqlite3_stmt* statement)
{
    const QString text = QString::fromUtf8(sqlite3_sql(statement)).trimmed();
    return text.startsWith(QLatin1String("VACUUM"), Qt::CaseInsensitive)
        && (text.size() == 6 || !text.at(6).isLetterOrNumber());
}


// Finalizes a prepared statement on every way out.
struct Finalizer {
    sqlite3_stmt* statement = nullptr;
    ~Finalizer() { sqlite3_finalize(statement); }
};

QVariant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
    }
    default:
        return {};
    }
}

int BindValue(sqlite3_stmt* statement, int parameter, const QVariant& value)
{
    if (value.isNull()) return sqlite3_bind_null(statement, parameter);
    if (FieldValue::IsWholeNumber(value)) return sqlite3_bind_int64(statement, parameter, value.toLongLong());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, parameter, value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, parameter, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, parameter, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, parameter, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

}  // namespace

struct SQLiteDatabase::StatementScope {
    explicit StatementScope(SQLiteDatabase& database) : db(database)
    {
        if (db.statementDepth_++ != 0) return;
        // A file refused before belongs to an earlier operation.
        OrdinaryFileVFS::ClearRefusal();
        if (db.lockWait_) db.lockWait_->StatementStarts();
    }
    ~StatementScope()
    {
        if (--db.statementDepth_ == 0 && db.lockWait_) db.lockWait_->StatementEnds();
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
    SQLiteDatabase& db;
};

SQLiteDatabase::SQLiteDatabase(QString databaseFile) : file_(std::move(databaseFile)) {}

SQLiteDatabase::~SQLiteDatabase()
{
    Close();
}

int SQLiteDatabase::BusyHandler(void* self, int attempt)
{
    const auto& lockWait = static_cast<SQLiteDatabase*>(self)->lockWait_;
    return lockWait && lockWait->Pause(attempt) ? 1 : 0;
}

int SQLiteDatabase::CommitHook(void* self)
{
    ++static_cast<SQLiteDatabase*>(self)->commitsBegun_;
    return 0;  // the commit goes ahead
}

bool SQLiteDatabase::Open(int flags, std::shared_ptr<LockWait> lockWait)
{
    Close();
    lockWait_ = std::move(lockWait);
    // Every file SQLite opens for this connection passes the ordinary-file door.
    OrdinaryFileVFS::ClearRefusal();
    // A connection lives and is used on the thread that made it: without
    // SQLite's own lock on it, a column read costs less than half, which
    // reading thousands of drugs feels.
    const int code = sqlite3_open_v2(file_.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, OrdinaryFileVFS::Name());
    if (code != SQLITE_OK) {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
        Failed(code, message);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Another program reading the file (a backup tool, a second copy of
    // Tavrin) makes us wait a moment, not fail at once.
    sqlite3_busy_handler(db_, &SQLiteDatabase::BusyHandler, this);
    sqlite3_commit_hook(db_, &SQLiteDatabase::CommitHook, this);
    // A double-quoted name is always a name: a quoted column that does not
    // exist is an error, never silently a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Identifiers are looked up by reading the whole table; with its pages
    // kept in memory that stays quick for thousands of combinations, unless
    // the owner asked for few (SetManyPagesKept). This holds for the
    // connection only, never for the file. It reads the
    // file's schema, so it may wait like any statement; a file beside it
    // that is no ordinary file (a pipe at the journal's path, put there
    // since the look) is refused here, at that first read.
    {
        const StatementScope scope(*this);
        if (sqlite3_exec(db_, CacheSizePragma(), nullptr, nullptr, nullptr) != SQLITE_OK
            && !OrdinaryFileVFS::Refusal().isEmpty()) {
            Failed();
            Close();
            return false;
        }
    }
    Succeeded();
    return true;
}

bool SQLiteDatabase::Connect(int busyTimeoutMilliseconds)
{
    return Connect(std::make_shared<LockWait>(busyTimeoutMilliseconds, LockWait::Renewal::EachStatement));
}

bool SQLiteDatabase::Connect(std::shared_ptr<LockWait> lockWait)
{
    Close();
    if (!LookAtFile()) return false;
    return Open(SQLITE_OPEN_READWRITE, std::move(lockWait));
}

bool SQLiteDatabase::LookAtFile()
{
    readOnlyCause_ = 0;
    OrdinaryFileVFS::ClearRefusal();
    const QByteArray native = QFile::encodeName(file_);
    // Looked at, never opened: closing a descriptor of the file would drop
    // the locks another connection of this process holds on it.
    const WholeFile::Look look = WholeFile::LookAt(file_);
    switch (look.kind) {
    case WholeFile::Look::Kind::Ordinary:
        break;
    case WholeFile::Look::Kind::NotOrdinary:
    case WholeFile::Look::Kind::DanglingLink:
        return Refused(look.reason);
    case WholeFile::Look::Kind::Missing:
        return FailedOpening(ENOENT);
    case WholeFile::Look::Kind::Failed:
        return FailedOpening(look.error);
    }
    // The files SQLite keeps beside it, where it has followed a link to it:
    // one that is there and is no ordinary file is told now, by its name,
    // not at the first save.
    if (!LookBeside()) return false;
    // SQLite opens a file it may not write for reading, without a word.
    if (::access(native.constData(), W_OK) != 0) readOnlyCause_ = errno;
    return true;
}

bool SQLiteDatabase::LookBeside()
{
    const QByteArray native = QFile::encodeName(file_);
    char* resolved = ::realpath(native.constData(), nullptr);
    if (!resolved) return true;  // SQLite says why when it opens it
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const WholeFile::Look look = WholeFile::LookAt(real + QLatin1String(suffix), WholeFile::Links::Refuse);
        if (look.kind == WholeFile::Look::Kind::NotOrdinary || look.kind == WholeFile::Look::Kind::DanglingLink)
            return Refused(look.reason);
    }
    return true;
}

bool SQLiteDatabase::Refused(const QString& reason)
{
    Failed(SQLITE_CANTOPEN, reason);
    fileRefusal_ = reason;
    return false;
}

bool SQLiteDatabase::FailedOpening(int systemError)
{
    Failed(SQLITE_CANTOPEN, QString::fromLocal8Bit(std::strerror(systemError)));
    systemError_ = systemError;
    return false;
}

bool SQLiteDatabase::CreateDatabaseFile(int busyTimeoutMilliseconds)
{
    return CreateDatabaseFile(std::make_shared<LockWait>(busyTimeoutMilliseconds, LockWait::Renewal::EachStatement));
}

bool SQLiteDatabase::CreateDatabaseFile(std::shared_ptr<LockWait> lockWait)
{
    // SQLite would make the file readable by everyone; made here first it is
    // the user's alone, and its journal takes the same mode. An empty file is
    // an empty database.
    const QByteArray native = QFile::encodeName(file_);
    Close();
    readOnlyCause_ = 0;
    // What stands there and is no ordinary file is never made a database,
    // nor is one made where a link to nothing leads.
    if (const WholeFile::Look look = WholeFile::LookAt(file_);
        look.kind == WholeFile::Look::Kind::NotOrdinary || look.kind == WholeFile::Look::Kind::DanglingLink)
        return Refused(look.reason);
    const int handle = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (handle >= 0) {
        ::fchmod(handle, S_IRUSR | S_IWUSR);
        ::close(handle);
    } else if (errno != EEXIST) {
        // SQLite would try again to open the file for reading, and tell
        // that try's failure ("No such file or directory") instead of this
        // one's ("Read-only file system").
        return FailedOpening(errno);
    }
    return Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, std::move(lockWait));
}

bool SQLiteDatabase::KeepJournalInMemory()
{
    // Neither setting is kept in the file.
    return Plain("PRAGMA journal_mode = MEMORY") && Plain("PRAGMA synchronous = OFF");
}

const char* SQLiteDatabase::CacheSizePragma() const
{
    return manyPagesKept_ ? "PRAGMA cache_size = -32768" : "PRAGMA cache_size = -128";
}

void SQLiteDatabase::SetManyPagesKept(bool many)
{
    if (many == manyPagesKept_) return;
    manyPagesKept_ = many;
    if (!db_) return;
    // Only a hint: a connection that cannot take it now (the file held while
    // its schema is read again) reads as before, and keeps no error for it.
    const StatementScope scope(*this);
    sqlite3_exec(db_, CacheSizePragma(), nullptr, nullptr, nullptr);
}

qint64 SQLiteDatabase::PageBytesHeld() const
{
    int used = 0, highest = 0;
    if (!db_ || sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK) return 0;
    return used;
}

void SQLiteDatabase::Close()
{
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readLockTaken_ = false;
}

void SQLiteDatabase::Succeeded()
{
    fileRefusal_.clear();
    error_ = false;
    errorCode_ = SQLITE_OK;
    systemError_ = 0;
    errorMessage_.clear();
}

bool SQLiteDatabase::Failed()
{
    return Failed(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
}

bool SQLiteDatabase::Failed(int code, const QString& message)
{
    fileRefusal_.clear();
    error_ = true;
    errorCode_ = code;
    errorMessage_ = message;
    // SQLite takes the system's error number afresh for these two codes
    // only; for any other it may be an earlier failure's. A failed write of
    // the file leaves it with the file alone.
    const int primary = code & 0xff;
    systemError_ = 0;
    if (db_ && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) {
        systemError_ = sqlite3_system_errno(db_);
        if (systemError_ == 0 && primary == SQLITE_IOERR)
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &systemError_);
    }
    // A file the VFS refused (a pipe at the journal's path) is the whole
    // reason, and names that file. A busy file is told as busy.
    if (db_ && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) fileRefusal_ = OrdinaryFileVFS::Refusal();
    return false;
}

bool SQLiteDatabase::Plain(const char* statement)
{
    if (!db_) return Failed(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    const StatementScope scope(*this);
    if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) return Failed();
    Succeeded();
    return true;
}

bool SQLiteDatabase::Bind(sqlite3_stmt* statement, const QVariantList& values, int& next)
{
    const int parameters = sqlite3_bind_parameter_count(statement);
    for (int parameter = 1; parameter <= parameters; ++parameter) {
        if (next >= values.size())
            return Failed(SQLITE_RANGE, QStringLiteral("The statement has more parameters than values."));
        const int code = BindValue(statement, parameter, values.at(next++));
        if (code != SQLITE_OK) return Failed();
    }
    return true;
}

bool SQLiteDatabase::Run(const QString& statement, const QVariantList& values, std::shared_ptr<RecordSet>* rows,
                         const RowReader* reader, const TextRowReader* textReader)
{
    if (!db_) return Failed(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    const StatementScope scope(*this);
    const QByteArray text = statement.toUtf8();
    const char* tail = text.constData();
    const char* const end = tail + text.size();
    int next = 0;
    ranOutsideTransaction_ = false;
    while (tail < end) {
        Finalizer prepared;
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &prepared.statement, &tail) != SQLITE_OK) return Failed();
        if (!prepared.statement) continue;  // blanks or a comment
        sqlite3_stmt* const step = prepared.statement;
        if (!Bind(step, values, next)) return false;
        if (!sqlite3_stmt_readonly(step) && sqlite3_get_autocommit(db_)) {
            // VACUUM cannot run inside a transaction, and nothing of it
            // could be rolled back anyway: it runs on its own.
            if (OutsideTransactionOnly(step)) ranOutsideTransaction_ = true;
            else if (!Plain("BEGIN")) return false;
        }

        const int columnCount = sqlite3_column_count(step);
        RecordSet* result = nullptr;
        if (rows && columnCount > 0) {
            QStringList columns;
            for (int c = 0; c < columnCount; ++c) columns.append(QString::fromUtf8(sqlite3_column_name(step, c)));
            *rows = std::make_shared<RecordSet>(std::move(columns));
            result = rows->get();
        }
        int code;
        QVariantList read;
        QList<QByteArrayView> texts;
        QList<QByteArray> converted;
        while ((code = sqlite3_step(step)) == SQLITE_ROW) {
            if (reader && columnCount > 0) {
                read.resize(columnCount);
                for (int c = 0; c < columnCount; ++c) read[c] = ColumnValue(step, c);
                (*reader)(read);
            }
            if (textReader && columnCount > 0) {
                texts.resize(columnCount);
                converted.resize(columnCount);
                for (int c = 0; c < columnCount; ++c) {
                    if (sqlite3_column_type(step, c) == SQLITE_TEXT) {
                        // Text first, then its length, as SQLite asks.
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(step, c));
                        texts[c] = QByteArrayView(text, sqlite3_column_bytes(step, c));
                    } else {
                        converted[c] = FieldValue::Text(ColumnValue(step, c)).toUtf8();
                        texts[c] = converted[c];
                    }
                }
                (*textReader)(texts);
            }
            if (!result) continue;
            QList<QVariant> row;
            row.reserve(columnCount);
            for (int c = 0; c < columnCount; ++c) row.append(ColumnValue(step, c));
            result->AppendRow(std::move(row));
        }
        if (code != SQLITE_DONE) return Failed();
    }
    if (next != values.size()) return Failed(SQLITE_RANGE, QStringLiteral("The statement has fewer parameters than values."));
    Succeeded();
    return true;
}

void SQLiteDatabase::SQLExecute(const QString& statement, const QVariantList& values)
{
    Run(statement, values, nullptr);
}

bool SQLiteDatabase::SQLEachRow(const QString& statement, const QVariantList& values, const RowReader& reader)
{
    return Run(statement, values, nullptr, &reader);
}

bool SQLiteDatabase::SQLEachTextRow(const QString& statement, const QVariantList& values, const TextRowReader& reader)
{
    return Run(statement, values, nullptr, nullptr, &reader);
}

std::shared_ptr<RecordSet> SQLiteDatabase::SQLSelect(const QString& statement, const QVariantList& values)
{
    std::shared_ptr<RecordSet> rows;
    if (!Run(statement, values, &rows)) return nullptr;
    return rows ? rows : std::make_shared<RecordSet>(QStringList());
}

void SQLiteDatabase::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    const RecordDictionary& columns = record.Columns();
    QString statement = QStringLiteral("INSERT INTO ") + QuoteIdentifier(table);
    if (columns.Count() == 0) {
        SQLExecute(statement + QStringLiteral(" DEFAULT VALUES"));
        return;
    }
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < columns.Count(); ++i) {
        names.append(QuoteIdentifier(columns.KeyAt(i)));
        marks.append(QStringLiteral("?"));
        values.append(columns.ValueAt(i));
    }
    statement += QStringLiteral(" (") + names.join(u", ") + QStringLiteral(") VALUES (") + marks.join(u", ") + u')';
    SQLExecute(statement, values);
}

bool SQLiteDatabase::InTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

bool SQLiteDatabase::Writing() const
{
    return db_ && sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
}

void SQLiteDatabase::Commit()
{
    if (!InTransaction()) {
        Succeeded();
        return;
    }
    // A commit that fails (the file is busy) leaves the writes pending; the
    // next commit tries again, so nothing is thrown away here.
    Plain("COMMIT");
}

void SQLiteDatabase::Rollback()
{
    if (!InTransaction()) {
        Succeeded();
        return;
    }
    Plain("ROLLBACK");
}

bool SQLiteDatabase::BeginRead()
{
    readLockTaken_ = false;
    // Uncommitted writes may already be in the file, with the old pages only
    // in the journal: no copy of the file alone is sound then.
    if (db_ && sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
        return Failed(SQLITE_BUSY, QStringLiteral("Writes are waiting for their commit."));
    if (!InTransaction()) {
        if (!Plain("BEGIN")) return false;
        readLockTaken_ = true;
    }
    // A deferred transaction takes its lock with the first read.
    if (!Run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, nullptr)) {
        // Ended without a word of its own: why the read failed (another
        // program holds the file) is what the caller tells.
        if (readLockTaken_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        readLockTaken_ = false;
        return false;
    }
    return true;
}

bool SQLiteDatabase::LeaveWriteAheadLog()
{
    if (!db_) return Failed(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    const StatementScope scope(*this);
    // Run outside any transaction: the journal mode cannot change inside one.
    auto journalMode = [this](const char* statement, QString& mode) {
        Finalizer prepared;
        if (sqlite3_prepare_v2(db_, statement, -1, &prepared.statement, nullptr) != SQLITE_OK) return false;
        if (sqlite3_step(prepared.statement) != SQLITE_ROW) return false;
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared.statement, 0)));
        return true;
    };
    QString mode;
    if (!journalMode("PRAGMA journal_mode", mode)) return Failed();
    if (mode.compare(u"wal", Qt::CaseInsensitive) != 0) return true;
    if (InTransaction() || !journalMode("PRAGMA journal_mode = DELETE", mode)) return Failed();
    if (mode.compare(u"delete", Qt::CaseInsensitive) == 0) return true;
    return Failed(SQLITE_BUSY, QStringLiteral("The file is still in write-ahead logging."));
}

void SQLiteDatabase::EndRead()
{
    if (!readLockTaken_) return;
    readLockTaken_ = false;
    Plain("COMMIT");
}

std::int64_t SQLiteDatabase::RowCount(const QString& table)
{
    if (!db_) return -1;
    const StatementScope scope(*this);
    Finalizer prepared;
    const QByteArray statement = (QStringLiteral("SELECT count(*) FROM ") + QuoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(db_, statement.constData(), -1, &prepared.statement, nullptr) != SQLITE_OK) return -1;
    if (sqlite3_step(prepared.statement) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(prepared.statement, 0);
}

std::shared_ptr<RecordSet> SQLiteDatabase::TableSchema()
{
    return SQLSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
}

QString SQLiteDatabase::QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
