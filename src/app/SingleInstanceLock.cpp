#include "app/SingleInstanceLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

// A lock file is written whole the moment it is made; one that still names
// no process this long after it was last changed was cut short by a crash.
constexpr qint64 UnfinishedLockSeconds = 10;

}  // namespace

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

bool SingleInstanceLock::IsHeld() const
{
    return lock_ && lock_->isLocked();
}

SingleInstanceLock::Outcome SingleInstanceLock::Acquire()
{
    if (IsHeld()) return Outcome::Acquired;
    lock_ = std::make_unique<QLockFile>(LockFilePath());
    // A running copy holds the lock however long it runs; only a lock whose
    // process is gone (or is another program now) counts as stale.
    lock_->setStaleLockTime(0);
    bool locked = lock_->tryLock(0);
    if (!locked && lock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        const QFileInfo file(LockFilePath());
        const bool unfinished = !lock_->getLockInfo(&pid, &host, &application) && file.exists()
            && file.lastModified().secsTo(QDateTime::currentDateTime()) > UnfinishedLockSeconds;
        // Removed only when no process holds it open.
        if (unfinished && lock_->removeStaleLockFile()) locked = lock_->tryLock(0);
    }
    if (locked) {
        QFile::setPermissions(LockFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Listen();
        return Outcome::Acquired;
    }
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    return held ? Outcome::HeldByAnother : Outcome::Failed;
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
    if (lock_) lock_->unlock();
    lock_.reset();
}
