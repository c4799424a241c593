#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class LocalListener;

// One copy of the program per data folder. The lock is the kernel's lock on
// the folder itself (flock): it needs no byte written, so it holds on a full
// disk, and it goes with the process that holds it, so a copy that was killed
// keeps no later start out. The lock file beside it only says which process
// holds the lock, where it can be written. The copy that holds the lock
// listens beside it, once asked to (Listen), so a second start can ask it to
// come to the front.
class SingleInstanceLock : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Acquired,
        // A copy that is still running holds it.
        HeldByAnother,
        // The folder cannot be locked: it is not there, is not a folder, or
        // refuses the lock (Failure says why).
        Failed,
    };

    explicit SingleInstanceLock(QString folder, QObject* parent = nullptr);
    ~SingleInstanceLock() override;

    // Tries once, without waiting.
    Outcome Acquire();
    // Once the lock is held: listens beside it for a second start. It loads
    // the network module, so the program asks for it after its first paint.
    void Listen();
    bool Listens() const { return server_ != nullptr; }
    bool IsHeld() const { return folderHandle_ >= 0; }
    // Why the last Acquire failed, in words; empty when it did not.
    const QString& Failure() const { return failure_; }
    // Why the lock file beside the lock was not written, naming it, when
    // something that is no ordinary file stands in its place ("The file "…"
    // is not an ordinary file."); it is left as it is. Empty otherwise.
    const QString& LockFileRefusal() const { return lockFileRefusal_; }
    // Asks the copy that holds the lock to come to the front; false when it
    // could not be reached.
    bool AskHolderToComeToFront() const;
    // Gives the lock up: the lock file and the listening socket go.
    void Release();

    const QString& Folder() const { return folder_; }
    QString LockFilePath() const;
    QString SocketPath() const;

signals:
    // Another start asked this copy to come to the front.
    void ToFrontAsked();

private:
    void WriteLockFile();

    QString folder_;
    int folderHandle_ = -1;
    QString failure_;
    QString lockFileRefusal_;
    // The device and file number of the lock file this copy wrote.
    std::pair<unsigned long, unsigned long> written_;
    std::unique_ptr<LocalListener> server_;
};
