#include "data/DatabaseFailure.h"

#include "data/DatabaseHelperClass.h"
#include "base/SQLiteDatabase.h"

#include <cstring>
#include <sqlite3.h>

namespace DatabaseFailure {

QString Reason(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("The disk is full.");
    case SQLITE_READONLY:
        return QStringLiteral("The database file is read-only.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Permission denied.");
    case SQLITE_CANTOPEN:
        // A missing folder, a folder in the file's place or no file handle
        // left say this as well as a refused permission.
        return QStringLiteral("The database file or its journal could not be opened.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The database is in use by another program.");
    case SQLITE_IOERR:
        return QStringLiteral("The disk could not be read or written.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("The database file is damaged.");
    default:
        return {};
    }
}

QString Reason(DatabaseHelperClass& db)
{
    if (!db.GetDatabaseError() || !db.MainDatabase) return {};
    const SQLiteDatabase& connection = *db.MainDatabase;
    // A file refused by its kind was never opened: that is the whole reason.
    if (!connection.FileRefusal().isEmpty()) return connection.FileRefusal();
    const QString reason = Reason(connection.ErrorCode());
    // The system's own word says which limit was met ("File too large"), or
    // why a file SQLite opened for reading only cannot be written ("Read-only
    // file system").
    int system = connection.SystemErrorCode();
    if (system == 0 && (connection.ErrorCode() & 0xff) == SQLITE_READONLY) system = connection.ReadOnlyCause();
    if (reason.isEmpty() || system == 0) return reason;
    return reason.chopped(1) + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(system)) + QStringLiteral(").");
}

QString RollBack(DatabaseHelperClass& db)
{
    const QString reason = Reason(db);
    db.TransactionRollback();
    return reason;
}

QString Why(DatabaseHelperClass& db)
{
    if (QString reason = Reason(db); !reason.isEmpty()) return reason;
    QString words = db.MainDatabase ? db.MainDatabase->ErrorMessage().trimmed() : QString();
    if (words.isEmpty()) return QStringLiteral("The database could not be read.");
    words[0] = words[0].toUpper();
    return words.endsWith(u'.') ? words : words + u'.';
}

}  // namespace DatabaseFailure
