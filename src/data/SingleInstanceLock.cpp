#include "data/SingleInstanceLock.h"

#include "base/WholeFile.h"
#include "data/NetworkModule.h"
#include "network/NetworkCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstanceLock::~SingleInstanceLock()
{
    Release();
}

QString SingleInstanceLock::LockFilePath() const
{
    return QDir(folder_).filePath(QStringLiteral("Tavrin.lock"));
}

QString SingleInstanceLock::SocketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("Tavrin.socket"));
}

SingleInstanceLock::Outcome SingleInstanceLock::Acquire()
{
    if (IsHeld()) return Outcome::Acquired;
    failure_.clear();
    lockFileRefusal_.clear();
    const int handle = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        failure_ = QString::fromLocal8Bit(std::strerror(errno));
        return Outcome::Failed;
    }
    int locked;
    do {
        locked = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(handle);
        if (error == EWOULDBLOCK) return Outcome::HeldByAnother;
        failure_ = QString::fromLocal8Bit(std::strerror(error));
        return Outcome::Failed;
    }
    folderHandle_ = handle;
    WriteLockFile();
    return Outcome::Acquired;
}

// Who holds the lock, for a person looking into the folder; the lock holds
// whether or not this can be written. Only an ordinary file is written, and
// nothing in its place is waited on or written into (a pipe, a device).
void SingleInstanceLock::WriteLockFile()
{
    written_ = {};
    WholeFile::Look refusal;
    const int file = WholeFile::OpenOrdinary(LockFilePath(), O_WRONLY | O_CREAT | O_NOFOLLOW, &refusal, 0600);
    if (file < 0) {
        if (refusal.kind == WholeFile::Look::Kind::NotOrdinary || refusal.kind == WholeFile::Look::Kind::DanglingLink)
            lockFileRefusal_ = refusal.reason;
        return;
    }
    ::fchmod(file, 0600);
    // The lines an earlier version's lock file holds, so that an earlier
    // version started after this one was killed takes the lock as stale.
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    if (::ftruncate(file, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(file, owner.constData(), size_t(owner.size()));
    }
    struct stat info {};
    if (::fstat(file, &info) == 0) written_ = {info.st_dev, info.st_ino};
    ::close(file);
}

void SingleInstanceLock::Listen()
{
    if (!IsHeld() || server_) return;
    // A socket there was left by a copy that no longer runs: the lock is
    // ours. Anything else is not the program's to remove, and the copy then
    // cannot be asked to the front; the lock holds all the same.
    struct stat info {};
    if (::lstat(QFile::encodeName(SocketPath()).constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) return;
        ::unlink(QFile::encodeName(SocketPath()).constData());
    }
    // No way to be brought to the front without the module, or where the
    // path is too long for a socket, say; the lock holds all the same.
    const NetworkCalls* network = NetworkModule::Calls();
    if (!network) return;
    server_ = network->Listen(SocketPath(), [this] { emit ToFrontAsked(); });
}

bool SingleInstanceLock::AskHolderToComeToFront() const
{
    const NetworkCalls* network = NetworkModule::Calls();
    return network && network->Reach(SocketPath(), 1000);
}

void SingleInstanceLock::Release()
{
    server_.reset();
    if (!IsHeld()) return;
    // The file goes while the lock is still ours, so never another copy's;
    // and only the file this copy wrote, nothing put in its place.
    struct stat info {};
    if (written_.second != 0 && ::lstat(QFile::encodeName(LockFilePath()).constData(), &info) == 0
        && S_ISREG(info.st_mode) && info.st_dev == written_.first && info.st_ino == written_.second)
        QFile::remove(LockFilePath());
    written_ = {};
    ::close(folderHandle_);
    folderHandle_ = -1;
}
