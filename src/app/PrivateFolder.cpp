#include "app/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

bool IsPrivate(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString Make(const QString& parent, const QString& name, QString* refused)
{
    const QString path = QDir(parent).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // Made and checked in one step: a folder someone slips in between is no
    // longer ours to use.
    if (::mkdir(native.constData(), 0700) == 0 || (errno == EEXIST && IsPrivate(path))) {
        // The mode is exact whatever the umask left.
        if (::chmod(native.constData(), 0700) == 0 && IsPrivate(path)) return path;
    }
    QByteArray fresh = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(fresh.data()) && IsPrivate(QFile::decodeName(fresh))) return QFile::decodeName(fresh);
    if (refused) *refused = path;
    return {};
}

}  // namespace PrivateFolder
