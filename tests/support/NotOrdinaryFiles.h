#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Makes a named pipe at the path; a failure fails the test.
inline void MakePipe(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
}

// Binds a listening Unix socket at the path and returns its descriptor, for
// the caller to close; a failure fails the test and gives -1.
inline int BindSocket(const QString& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    EXPECT_LT(std::size_t(native.size()), sizeof(address.sun_path)) << "a socket path that long cannot be bound";
    std::memcpy(address.sun_path, native.constData(), std::min(std::size_t(native.size()), sizeof(address.sun_path) - 1));
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    return socket;
}

// Lets go whatever waits in open() on one of the pipes: after ReleaseAfter,
// a writer opens and closes each pipe, which gives a reader an end of file,
// and a reader opens each and keeps it open, drained, which lets a writer
// on. A test of an opening that blocks then ends instead of hanging, and
// fails by Released: only a reader that had opened a pipe can be let go, so
// a count of none shows that nothing waited on one, however slow the
// machine. The releaser's own reader lets its writer in at every round
// after: a pipe it holds counts no more, so a reader that first comes to
// one of those is let go uncounted (a step starts well before ReleaseAfter).
// A writer let go is never counted: a test of one bounds its time too.
class PipeReleaser {
public:
    static constexpr std::chrono::seconds ReleaseAfter {3};

    explicit PipeReleaser(QStringList pipes, std::chrono::milliseconds releaseAfter = ReleaseAfter)
        : pipes_(std::move(pipes)), releaseAfter_(releaseAfter)
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~PipeReleaser()
    {
        stop_ = true;
        thread_.join();
    }
    PipeReleaser(const PipeReleaser&) = delete;
    PipeReleaser& operator=(const PipeReleaser&) = delete;

    // How many times a pipe was found with a reader in it and let go.
    int Released() const { return released_; }
    // How many rounds it has made since ReleaseAfter, each trying every pipe.
    int RoundsAfterRelease() const { return rounds_; }

private:
    void Run()
    {
        QElapsedTimer waited;
        waited.start();
        std::vector<int> readers;
        // The pipes the releaser's own readers hold, by device and number.
        std::vector<std::pair<dev_t, ino_t>> held;
        auto holds = [&held](const struct stat& pipe) {
            return std::find(held.begin(), held.end(), std::pair(pipe.st_dev, pipe.st_ino)) != held.end();
        };
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const int reader : readers) {
                char drained[4096];
                while (::read(reader, drained, sizeof drained) > 0) {}
            }
            if (waited.elapsed() < releaseAfter_.count()) continue;
            for (const QString& pipe : pipes_) {
                const QByteArray native = QFile::encodeName(pipe);
                // Without a reader this open fails at once.
                if (const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                    // What is not a pipe (a device in its place) lets no
                    // reader go, and a reader of the releaser's own is no
                    // reader that waited.
                    struct stat opened {};
                    if (::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode) && !holds(opened)) ++released_;
                    ::close(fd);
                }
                // Kept open to the end: a writer let on must not meet a
                // pipe without a reader.
                struct stat info {};
                if (::lstat(native.constData(), &info) == 0 && S_ISFIFO(info.st_mode) && !holds(info)) {
                    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        readers.push_back(fd);
                        held.emplace_back(info.st_dev, info.st_ino);
                    }
                }
            }
            ++rounds_;
        }
        for (const int reader : readers) ::close(reader);
    }

    const QStringList pipes_;
    const std::chrono::milliseconds releaseAfter_;
    std::atomic<bool> stop_ {false};
    std::atomic<int> released_ {0};
    std::atomic<int> rounds_ {0};
    std::thread thread_;
};

// One thing that is no ordinary file, made at a path where the program
// expects one: a named pipe, a folder, a socket, a character device (made
// with mknod, as the tests run as root; a link to /dev/null where that is
// refused), a link to a named pipe, or a link to nothing. What a link leads
// to is made beside the path. It is undone when the object goes.
class NotOrdinaryAt {
public:
    enum class Kind { NamedPipe, Folder, Socket, Device, LinkToPipe, DanglingLink };
    static constexpr Kind All[] = {Kind::NamedPipe, Kind::Folder,     Kind::Socket,
                                   Kind::Device,    Kind::LinkToPipe, Kind::DanglingLink};

    static const char* Name(Kind kind)
    {
        switch (kind) {
        case Kind::NamedPipe: return "named pipe";
        case Kind::Folder: return "folder";
        case Kind::Socket: return "socket";
        case Kind::Device: return "character device";
        case Kind::LinkToPipe: return "link to a named pipe";
        case Kind::DanglingLink: return "link to nothing";
        }
        return "?";
    }

    NotOrdinaryAt(Kind kind, QString path) : kind_(kind), path_(std::move(path))
    {
        const QByteArray native = QFile::encodeName(path_);
        const QString beside = path_ + QStringLiteral(" target");
        switch (kind_) {
        case Kind::NamedPipe:
            MakePipe(path_);
            pipes_ << path_;
            break;
        case Kind::Folder:
            EXPECT_TRUE(QDir().mkpath(path_));
            // A file in it, which nothing may delete.
            EXPECT_TRUE(QFile(QDir(path_).filePath(QStringLiteral("kept.txt"))).open(QIODevice::WriteOnly));
            break;
        case Kind::Socket:
            socket_ = BindSocket(path_);
            break;
        case Kind::Device:
            if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), path_)) << std::strerror(errno);
            }
            break;
        case Kind::LinkToPipe:
            MakePipe(beside);
            pipes_ << beside << path_;
            EXPECT_TRUE(QFile::link(beside, path_));
            break;
        case Kind::DanglingLink:
            EXPECT_TRUE(QFile::link(beside, path_));
            break;
        }
        EXPECT_EQ(::lstat(native.constData(), &made_), 0) << path_.toStdString() << ": " << std::strerror(errno);
    }
    ~NotOrdinaryAt()
    {
        if (socket_ >= 0) ::close(socket_);
    }
    NotOrdinaryAt(const NotOrdinaryAt&) = delete;
    NotOrdinaryAt& operator=(const NotOrdinaryAt&) = delete;

    Kind kind() const { return kind_; }
    const QString& Path() const { return path_; }
    // The pipes a releaser must watch.
    const QStringList& Pipes() const { return pipes_; }
    // It stands as it was made: nothing replaced it, deleted it or, for a
    // folder, emptied it.
    bool LeftAsItWas() const
    {
        struct stat now {};
        if (::lstat(QFile::encodeName(path_).constData(), &now) != 0) return false;
        if (now.st_ino != made_.st_ino || (now.st_mode & S_IFMT) != (made_.st_mode & S_IFMT)) return false;
        return kind_ != Kind::Folder || QFile::exists(QDir(path_).filePath(QStringLiteral("kept.txt")));
    }
    // Takes it away, so that the program can go on with the file's place free.
    void Remove()
    {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
        if (kind_ == Kind::Folder) QDir(path_).removeRecursively();
        else QFile::remove(path_);
        QFile::remove(path_ + QStringLiteral(" target"));
    }

private:
    Kind kind_;
    QString path_;
    QStringList pipes_;
    int socket_ = -1;
    struct stat made_ {};
};

// Things a user can name where a file is expected, one of each kind of
// NotOrdinaryAt, made in the folder, with the sentence that refuses each.
class NotOrdinaryFiles {
public:
    struct Entry {
        const char* Kind;
        QString Path;
        // "The file "…" is not an ordinary file.", or for a link to nothing
        // "The file "…" is a link to "…", which is not there.".
        QString Reason;
    };

    explicit NotOrdinaryFiles(const QString& folder)
    {
        QStringList pipes;
        for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(NotOrdinaryAt::Name(kind)) + QStringLiteral(".json"));
            made_.push_back(std::make_unique<NotOrdinaryAt>(kind, path));
            pipes << made_.back()->Pipes();
            all_.push_back({NotOrdinaryAt::Name(kind), path, Reason(kind, path)});
        }
        releaser_ = std::make_unique<PipeReleaser>(pipes);
    }
    ~NotOrdinaryFiles() { releaser_.reset(); }
    NotOrdinaryFiles(const NotOrdinaryFiles&) = delete;
    NotOrdinaryFiles& operator=(const NotOrdinaryFiles&) = delete;

    const std::vector<Entry>& All() const { return all_; }
    // How many times a reader waiting on the pipe was let go.
    int Released() const { return releaser_->Released(); }
    // Each still stands as it was made.
    bool AllLeftAsTheyWere() const
    {
        return std::all_of(made_.begin(), made_.end(), [](const auto& made) { return made->LeftAsItWas(); });
    }

    static QString Reason(NotOrdinaryAt::Kind kind, const QString& path)
    {
        if (kind == NotOrdinaryAt::Kind::DanglingLink) {
            return QStringLiteral("The file \"%1\" is a link to \"%2\", which is not there.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(path + QStringLiteral(" target")));
        }
        return QStringLiteral("The file \"%1\" is not an ordinary file.").arg(QDir::toNativeSeparators(path));
    }

private:
    std::vector<std::unique_ptr<NotOrdinaryAt>> made_;
    std::vector<Entry> all_;
    std::unique_ptr<PipeReleaser> releaser_;
};
