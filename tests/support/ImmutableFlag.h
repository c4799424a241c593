#pragma once

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a file or folder immutable, which even root cannot write: opening
// the file for writing, or making a new entry in the folder, fails with
// "Operation not permitted", the kernel's own refusal, whatever the mode.
// Given back when the object goes, so the test's folders can be removed.
// Set() is false on a file system that keeps no such flag.
class ImmutableFlag {
public:
    explicit ImmutableFlag(QString path) : path_(std::move(path)) { set_ = Change(true); }
    ~ImmutableFlag() { Clear(); }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    bool Set() const { return set_; }
    void Clear()
    {
        if (set_) Change(false);
        set_ = false;
    }

private:
    bool Change(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (changed) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            changed = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return changed;
    }

    QString path_;
    bool set_ = false;
};
