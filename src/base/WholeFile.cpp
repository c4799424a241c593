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

Contents NotOrdinary()
{
    return Refused(Contents::Fault::NotOrdinary, QStringLiteral("The file is not an ordinary file."));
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

Contents Read(const QString& path, qint64 largest)
{
    const QByteArray native = QFile::encodeName(path);
    // A look first, so a device is never even opened: opening some does
    // something.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) return Refused(Contents::Fault::Failed, SystemReason(errno));
    if (!S_ISREG(info.st_mode)) return NotOrdinary();
    if (info.st_size > largest) return TooLarge(largest);

    // Opened without waiting, and looked at again through the descriptor:
    // what was swapped in since the look is refused unread.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Refused(Contents::Fault::Failed, SystemReason(errno));
    const Descriptor file(fd);
    if (::fstat(file.get(), &info) != 0) return Refused(Contents::Fault::Failed, SystemReason(errno));
    if (!S_ISREG(info.st_mode)) return NotOrdinary();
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
