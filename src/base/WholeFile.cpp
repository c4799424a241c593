#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

std::function<QString()>& DataFolderSource()
{
    static std::function<QString()> source;
    return source;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Contents Refused(Contents::Fault fault, const QString& reason)
{
    Contents contents;
    contents.fault = fault;
    contents.reason = reason;
    return contents;
}

Contents TooLarge(qint64 largest)
{
    return Refused(Contents::Fault::TooLarge, QStringLiteral("The file is larger than %1.").arg(SizeText(largest)));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

QString SizeText(qint64 bytes)
{
    constexpr qint64 kilobyte = 1024, megabyte = 1024 * 1024;
    if (bytes >= megabyte && bytes % megabyte == 0) return QStringLiteral("%1 MB").arg(bytes / megabyte);
    if (bytes >= kilobyte && bytes % kilobyte == 0) return QStringLiteral("%1 KB").arg(bytes / kilobyte);
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString NotOrdinaryReason(const QString& path)
{
    return QStringLiteral("The file \"%1\" is not an ordinary file.").arg(QDir::toNativeSeparators(path));
}

QString DanglingLinkReason(const QString& path, const QString& target)
{
    return QStringLiteral("The file \"%1\" is a link to \"%2\", which is not there.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target));
}

Look LookAt(const QString& path, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    Look look;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        look.error = errno;
        look.kind = look.error == ENOENT ? Look::Kind::Missing : Look::Kind::Failed;
        if (look.kind == Look::Kind::Failed) look.reason = SystemReason(look.error);
        return look;
    }
    if (S_ISLNK(info.st_mode)) {
        // Where it leads; a link to nothing is told as one, whether or not
        // links are followed here.
        if (::stat(native.constData(), &info) != 0) {
            look.error = errno;
            if (look.error == ENOENT) {
                look.kind = Look::Kind::DanglingLink;
                look.reason = DanglingLinkReason(path, QFile::symLinkTarget(path));
            } else {
                look.kind = Look::Kind::Failed;
                look.reason = SystemReason(look.error);
            }
            return look;
        }
        if (links == Links::Refuse) {
            look.kind = Look::Kind::NotOrdinary;
            look.reason = NotOrdinaryReason(path);
            return look;
        }
    }
    if (!S_ISREG(info.st_mode)) {
        look.kind = Look::Kind::NotOrdinary;
        look.reason = NotOrdinaryReason(path);
        return look;
    }
    look.kind = Look::Kind::Ordinary;
    return look;
}

int OpenOrdinary(const QString& path, int flags, Look* refusal, unsigned mode)
{
    Look look = LookAt(path, (flags & O_NOFOLLOW) ? Links::Refuse : Links::Follow);
    auto refuse = [&](Look::Kind kind, int error) {
        look.kind = kind;
        look.error = error;
        look.reason = kind == Look::Kind::NotOrdinary ? NotOrdinaryReason(path)
            : kind == Look::Kind::Missing             ? QString()
                                                      : SystemReason(error);
        if (refusal) *refusal = look;
        return -1;
    };
    // A look first, so a device is never even opened: opening some does
    // something.
    if (look.Refused()) {
        if (refusal) *refusal = look;
        return -1;
    }
    // Opened without waiting, and looked at again through the descriptor:
    // what was swapped in since the look is refused before any read.
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
    } while (fd < 0 && errno == EINTR);
    // A pipe without a reader refuses a writer that will not wait.
    if (fd < 0) return refuse(errno == ENXIO ? Look::Kind::NotOrdinary : errno == ENOENT ? Look::Kind::Missing
                                                                                          : Look::Kind::Failed,
                              errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(Look::Kind::Failed, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(Look::Kind::NotOrdinary, 0);
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Contents Read(const QString& path, qint64 largest)
{
    Look refusal;
    const int fd = OpenOrdinary(path, O_RDONLY, &refusal);
    if (fd < 0) {
        const bool notOrdinary = refusal.kind == Look::Kind::NotOrdinary || refusal.kind == Look::Kind::DanglingLink;
        return Refused(notOrdinary ? Contents::Fault::NotOrdinary : Contents::Fault::Failed,
                       refusal.kind == Look::Kind::Missing ? SystemReason(ENOENT) : refusal.reason);
    }
    const Descriptor file(fd);
    // Refused by its size before a byte is read.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Refused(Contents::Fault::Failed, SystemReason(errno));
    if (info.st_size > largest) return TooLarge(largest);

    // At most one byte past the limit, also from a file that grows; room
    // for what the file holds now, not for the limit.
    Contents contents;
    contents.bytes.resize(qsizetype(std::min<qint64>(info.st_size, largest) + 1));
    qint64 total = 0;
    while (total <= largest) {
        if (total == contents.bytes.size())
            contents.bytes.resize(qsizetype(std::min<qint64>(largest + 1, 2 * total)));
        const ssize_t got = ::read(file.get(), contents.bytes.data() + total, size_t(contents.bytes.size() - total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Refused(Contents::Fault::Failed, SystemReason(errno));
        if (got == 0) break;
        total += got;
    }
    if (total > largest) return TooLarge(largest);
    contents.bytes.truncate(qsizetype(total));
    return contents;
}

void SetDataFolderSource(std::function<QString()> source)
{
    DataFolderSource() = std::move(source);
}

bool InDataFolder(const QString& path)
{
    const QString dataFolder = DataFolderSource() ? DataFolderSource()() : QString();
    if (dataFolder.isEmpty()) return false;
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(folder + u'/');
}

bool Write(const QString& path, const QByteArray& bytes, QString* error)
{
    // The new file would take the place of what stands there, or of what a
    // link leads to: never of a pipe or a device (which, as root, could be
    // the system's own), nor where a link leads to nothing.
    if (const Look look = LookAt(path); look.Refused()) {
        if (error) *error = look.reason;
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, so a write that fails says why at once: a buffered one
    // cut short by a full disk reports only an unknown error.
    bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString reason;
    // The new file keeps the old one's mode, or takes the platform's for a
    // new file; the user's data is theirs alone whatever it was.
    if (opened && InDataFolder(path) && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        opened = false;
    }
    // A write cut short by a full disk returns a short count without an
    // error: the rest is written again, so the failure and its reason show.
    // Only a file whose every byte was written is committed: commit alone
    // would put a cut-off file in place of the old one.
    qint64 done = 0;
    while (opened && done < bytes.size()) {
        const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += wrote;
    }
    if (opened && done == bytes.size() && file.commit()) return true;
    if (reason.isEmpty()) reason = file.error() == QFileDevice::NoError ? QStringLiteral("The file could not be written whole.")
                                                                          : file.errorString();
    if (error) *error = reason;
    file.cancelWriting();
    return false;
}

}  // namespace WholeFile
