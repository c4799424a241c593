#include "data/DatabaseHelperClass.h"

#include "base/AppConstants.h"
#include "base/UniqueIDs.h"
#include "data/AppEnvironment.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// Backups and the replacement of the file: a file is deleted only when a
// verified copy of it exists.

using namespace DatabaseFiles;

bool DatabaseHelperClass::CopyDatabaseFile()
{
    backupFailure_.clear();
    const QString folder = BackupFolderPath();
    if (!QFileInfo(folder).isDir()) {
        const bool somethingElse = Exists(folder);
        backupFailure_ = !backupFolderFailure_.isEmpty() ? backupFolderFailure_
            : somethingElse ? QStringLiteral("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(folder))
                            : QStringLiteral("The folder \"%1\" is not there.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString source = MainDatabase ? MainDatabase->DatabaseFile() : DatabaseFilePath();

    // Nothing may change the file while it is copied, and rows still in a
    // write-ahead log would be in no copy of the file. Our own writes that
    // wait for their commit are told as such: another program holds nothing.
    const bool connected = MainDatabase && MainDatabase->IsConnected();
    if (connected && MainDatabase->Writing()) {
        backupFailure_ = QStringLiteral("Changes made in this program are waiting for their commit.");
        return false;
    }
    if (connected && (!MainDatabase->LeaveWriteAheadLog() || !MainDatabase->BeginRead())) {
        backupFailure_ = DatabaseFailure::Why(*this);
        return false;
    }

    // Two backups within one tick would have the same name; the second
    // takes a number instead of overwriting the first.
    const QString stem = QStringLiteral("Database") + UniqueIDs::WithTicks(environment_->Clock());
    QString destination;
    for (int n = 1; n < 10000; ++n) {
        const QString name = stem + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".rsd");
        destination = QDir(folder).filePath(name);
        if (!Exists(destination)) break;
    }
    bool copied = !Exists(destination) && WriteBackupCopy(source, destination);
    if (!copied && backupFailure_.isEmpty()) backupFailure_ = QStringLiteral("The copy could not be written.");
    if (copied && !SameContent(source, destination)) {
        QFile::remove(destination);
        copied = false;
        backupFailure_ = QStringLiteral("The copy did not read back the same as the file.");
    }
    if (connected) MainDatabase->EndRead();
    if (copied) lastBackup_ = destination;
    return copied;
}

bool DatabaseHelperClass::WriteBackupCopy(const QString& source, const QString& destination)
{
    QFile in(source);
    // Only an ordinary file is copied, and nothing put in its place is
    // waited on.
    if (WholeFile::Look refusal; !OpenForReading(in, &refusal)) {
        using Kind = WholeFile::Look::Kind;
        backupFailure_ = refusal.kind == Kind::NotOrdinary || refusal.kind == Kind::DanglingLink
            ? refusal.reason
            : QStringLiteral("The database file could not be read: %1.")
                  .arg(refusal.kind == Kind::Missing ? QString::fromLocal8Bit(std::strerror(ENOENT)) : refusal.reason);
        return false;
    }
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        backupFailure_ = QStringLiteral("The copy could not be made: %1.").arg(out.errorString());
        return false;
    }
    bool written = true;
    while (written && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // On the disk before the original may be deleted.
    written = written && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    written = written && out.error() == QFileDevice::NoError && SyncFolder(QFileInfo(destination).path());
    if (!written) {
        if (out.error() != QFileDevice::NoError)
            backupFailure_ = QStringLiteral("The copy could not be written: %1.").arg(out.errorString());
        out.remove();
    }
    return written;
}

void DatabaseHelperClass::DeleteAndCreateNewDatabase()
{
    ReplaceDatabaseFile();
}

bool DatabaseHelperClass::ReplaceDatabaseFile()
{
    const QString file = MainDatabase ? MainDatabase->DatabaseFile() : DatabaseFilePath();
    // The file goes only when a verified copy of it exists.
    const bool backedUp = !lastBackup_.isEmpty() && SameContent(file, lastBackup_);
    if (Exists(file) && !backedUp && !CopyDatabaseFile()) {
        DisplayDatabaseError(false, AppConstants::WithReason(QStringLiteral("Error. The database file could not be "
                                                                            "backed up, so it was not replaced."),
                                                             backupFailure_),
                             false);
        return false;
    }
    CloseDatabase();
    DeleteDatabaseFile(file);
    if (Exists(file)) {
        // A file goes from a folder that can be written.
        const QString folder = QFileInfo(file).path();
        const QString why = ::access(QFile::encodeName(folder).constData(), W_OK) == 0
            ? QString()
            : QString::fromLocal8Bit(std::strerror(errno));
        Fatal(AppConstants::WithReason(QStringLiteral("The old database file could not be deleted, so no new database "
                                                      "was created.  A copy of it is in \"Database Backups\"."),
                                       why));
        return false;
    }
    OpenDatabaseFile();
    return !fatalShown_;
}

void DatabaseHelperClass::DeleteDatabaseFile(const QString& path)
{
    AppConstants::DeleteAnything(path);
    // What SQLite may keep beside the file belongs to the old file only; a
    // folder or a pipe in a journal's place is not SQLite's, and stays.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) RemoveOrdinary(path + QLatin1String(suffix));
}
