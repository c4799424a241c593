#include "app/WholeFile.h"

#include <QSaveFile>

namespace WholeFile {

bool Write(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // A short write shows only when the buffer is flushed: commit alone would
    // put a cut-off file in place of the old one.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    if (written && file.commit()) return true;
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
}

}  // namespace WholeFile
