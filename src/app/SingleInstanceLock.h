#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One copy of the program per data folder. The lock is a file in the folder
// whose owner is checked when it is found there: a copy that was killed
// leaves a lock that the next start takes over. The copy that holds the lock
// listens beside it, so a second start can ask it to come to the front.
class SingleInstanceLock : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Acquired,
        // A copy that is still running holds it.
        HeldByAnother,
        // The lock file cannot be made (the folder is not writable, or not a folder).
        Failed,
    };

    explicit SingleInstanceLock(QString folder, QObject* parent = nullptr);
    ~SingleInstanceLock() override;

    // Tries once, without waiting. Writes nothing but the lock file itself,
    // and only when it is free.
    Outcome Acquire();
    bool IsHeld() const;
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
    void Listen();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
