#include "app/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace WholeFile {

namespace {

std::function<QString()>& DataFolderSource()
{
    static std::function<QString()> source;
    return source;
}

}  // namespace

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
    bool opened = file.open(QIODevice::WriteOnly);
    QString reason;
    // The new file keeps the old one's mode, or takes the platform's for a
    // new file; the user's data is theirs alone whatever it was.
    if (opened && InDataFolder(path) && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        opened = false;
    }
    // A short write shows only when the buffer is flushed: commit alone would
    // put a cut-off file in place of the old one.
    const bool written = opened && file.write(bytes) == bytes.size() && file.flush();
    if (written && file.commit()) return true;
    if (error) *error = reason.isEmpty() ? file.errorString() : reason;
    file.cancelWriting();
    return false;
}

}  // namespace WholeFile
