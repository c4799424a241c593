#include "data/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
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
    Listen();
    return Outcome::Acquired;
}

// Who holds the lock, for a person looking into the folder; the lock holds
// whether or not this can be written.
void SingleInstanceLock::WriteLockFile() const
{
    const int file = ::open(QFile::encodeName(LockFilePath()).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0) return;
    ::fchmod(file, 0600);
    // The lines an earlier version's lock file holds, so that an earlier
    // version started after this one was killed takes the lock as stale.
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(file, owner.constData(), size_t(owner.size()));
    ::close(file);
}

void SingleInstanceLock::Listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Whatever is there was left by a copy that no longer runs: the lock is ours.
    QLocalServer::removeServer(SocketPath());
    if (!server_->listen(SocketPath())) {
        // No way to be brought to the front (the path is too long for a
        // socket, say); the lock holds all the same.
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
        emit ToFrontAsked();
    });
}

bool SingleInstanceLock::AskHolderToComeToFront() const
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(1000)) return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstanceLock::Release()
{
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (!IsHeld()) return;
    // The file goes while the lock is still ours, so never another copy's.
    QFile::remove(LockFilePath());
    ::close(folderHandle_);
    folderHandle_ = -1;
}
