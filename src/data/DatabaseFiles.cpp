#include "data/DatabaseFiles.h"

#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace DatabaseFiles {

bool OpenForReading(QFile& file, WholeFile::Look* refusal)
{
    const int fd = WholeFile::OpenOrdinary(file.fileName(), O_RDONLY, refusal);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    if (refusal) *refusal = {WholeFile::Look::Kind::Failed, 0, file.errorString()};
    return false;
}

bool SameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!OpenForReading(a) || !OpenForReading(b)) return false;
    if (a.size() != b.size()) return false;
    constexpr qint64 chunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray left = a.read(chunk);
        if (left.isEmpty() || left != b.read(left.size())) return false;
    }
    return b.atEnd();
}

bool Sync(const QString& path, int openFlags)
{
    // A folder is opened as one, which nothing else can be; a file through
    // the shared opening, so nothing put in its place is waited on.
    const int handle = (openFlags & O_DIRECTORY)
        ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | openFlags)
        : WholeFile::OpenOrdinary(path, O_RDONLY | openFlags);
    if (handle < 0) return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

bool SyncFolder(const QString& folder)
{
    return Sync(folder, O_DIRECTORY);
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void RemoveOrdinary(const QString& path)
{
    if (WholeFile::LookAt(path, WholeFile::Links::Refuse).kind == WholeFile::Look::Kind::Ordinary)
        QFile::remove(path);
}

bool PutInPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: the name was free a moment
    // ago, and the data folder has one user, one copy of the program.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

}  // namespace DatabaseFiles
