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

// Lets go a reader that waits in open() for a writer of one of the pipes:
// after ReleaseAfter, a writer opens and closes each pipe, which gives the
// reader an end of file. A test of a reader that blocks then ends instead of
// hanging, and fails by Released: only a reader that had opened a pipe can
// be let go, so a count of none shows that nothing waited on one, however
// slow the machine.
class PipeReleaser {
public:
    static constexpr std::chrono::seconds ReleaseAfter {3};

    explicit PipeReleaser(QStringList pipes) : pipes_(std::move(pipes))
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

private:
    void Run()
    {
        QElapsedTimer waited;
        waited.start();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waited.elapsed() < std::chrono::milliseconds(ReleaseAfter).count()) continue;
            // Without a reader this open fails at once instead of waiting.
            // What is not a pipe (a device in its place) lets no reader go.
            for (const QString& pipe : pipes_) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) continue;
                struct stat opened {};
                if (::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode)) ++released_;
                ::close(fd);
            }
        }
    }

    const QStringList pipes_;
    std::atomic<bool> stop_ {false};
    std::atomic<int> released_ {0};
    std::thread thread_;
};

// Things a user can name where a file is expected: a named pipe, a folder, a
// socket and a device, the first three made in the folder.
class NotOrdinaryFiles {
public:
    struct Entry {
        const char* Kind;
        QString Path;
    };

    explicit NotOrdinaryFiles(const QString& folder)
    {
        const QString pipe = QDir(folder).filePath(QStringLiteral("pipe.json"));
        MakePipe(pipe);
        const QString subfolder = QDir(folder).filePath(QStringLiteral("folder.json"));
        EXPECT_TRUE(QDir().mkpath(subfolder));
        const QString socketPath = QDir(folder).filePath(QStringLiteral("socket.json"));
        socket_ = BindSocket(socketPath);
        all_ = {{"named pipe", pipe}, {"folder", subfolder}, {"socket", socketPath}, {"device", QStringLiteral("/dev/null")}};
        releaser_ = std::make_unique<PipeReleaser>(QStringList {pipe});
    }
    ~NotOrdinaryFiles()
    {
        releaser_.reset();
        if (socket_ >= 0) ::close(socket_);
    }
    NotOrdinaryFiles(const NotOrdinaryFiles&) = delete;
    NotOrdinaryFiles& operator=(const NotOrdinaryFiles&) = delete;

    const std::vector<Entry>& All() const { return all_; }
    // How many times a reader waiting on the pipe was let go.
    int Released() const { return releaser_->Released(); }

private:
    std::vector<Entry> all_;
    int socket_ = -1;
    std::unique_ptr<PipeReleaser> releaser_;
};
