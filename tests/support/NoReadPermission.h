#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// A file this thread may not read: its mode gives nobody the right, and the
// thread sets aside the capabilities that let root read it anyway (Linux
// keeps them per thread, so other threads keep theirs). Opening it then
// fails with the system's own "Permission denied", as it does for a user
// whose file it is not. All is given back when the object goes.
class NoReadPermission {
public:
    explicit NoReadPermission(QString path) : path_(std::move(path))
    {
        const QByteArray native = QFile::encodeName(path_);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) return;
        mode_ = info.st_mode & 07777;
        moded_ = ::chmod(native.constData(), 0) == 0;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, kept_) != 0) return;
        __user_cap_data_struct without[2] = {kept_[0], kept_[1]};
        without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, without) == 0;
    }
    ~NoReadPermission()
    {
        if (dropped_) ::syscall(SYS_capset, &header_, kept_);
        if (moded_) ::chmod(QFile::encodeName(path_).constData(), mode_);
    }
    NoReadPermission(const NoReadPermission&) = delete;
    NoReadPermission& operator=(const NoReadPermission&) = delete;

    // Whether an open for reading now fails so: the test's own check that
    // the refusal it looks for is the one it made.
    bool Refuses() const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        return errno == EACCES;
    }

private:
    QString path_;
    mode_t mode_ = 0600;
    bool moded_ = false;
    bool dropped_ = false;
    __user_cap_header_struct header_ {};
    __user_cap_data_struct kept_[2] {};
};
