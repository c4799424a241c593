#include "base/PrivateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

bool MakeOne(const QString& folder, mode_t mode, QString* reason)
{
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    const QString native = QDir::toNativeSeparators(folder);
    if (info.exists() || info.isSymLink()) {
        if (reason) *reason = QStringLiteral("\"%1\" is not a folder.").arg(native);
        return false;
    }
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !MakeOne(parent, 0777, reason)) return false;
    if (::mkdir(QFile::encodeName(folder).constData(), mode) == 0) return true;
    const int error = errno;
    // Made meanwhile by another: there all the same.
    if (QFileInfo(folder).isDir()) return true;
    if (reason) {
        *reason = QStringLiteral("The folder \"%1\" could not be made: %2.")
                      .arg(native, QString::fromLocal8Bit(std::strerror(error)));
    }
    return false;
}

}  // namespace

bool MakeWithParents(const QString& folder, QString* reason)
{
    return MakeOne(folder, 0700, reason);
}

bool IsPrivate(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// The folder as it is now, made exactly 0700; false when it is not ours to use.
bool UseAsIs(const QString& path)
{
    return IsPrivate(path) && ::chmod(QFile::encodeName(path).constData(), 0700) == 0 && IsPrivate(path);
}

// A "name-XXXXXX" that an earlier start made beside the refused folder.
QString EarlierFresh(const QString& parent, const QString& name)
{
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(name)
                                     + QStringLiteral("-[A-Za-z0-9]{6}$"));
    const QStringList entries = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = QDir(parent).filePath(entry);
        if (pattern.match(entry).hasMatch() && UseAsIs(path)) return path;
    }
    return {};
}

bool NarrowOne(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return true;
    if ((info.st_mode & 077) == 0) return true;
    return ::chmod(native.constData(), info.st_mode & 07700) == 0;
}

}  // namespace

QString Make(const QString& parent, const QString& name, QString* refused)
{
    const QString path = QDir(parent).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // Made and checked in one step: a folder someone slips in between is no
    // longer ours to use.
    if ((::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) && UseAsIs(path)) return path;
    // One such folder serves every start, not one more each time.
    if (const QString earlier = EarlierFresh(parent, name); !earlier.isEmpty()) return earlier;
    QByteArray fresh = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(fresh.data()) && IsPrivate(QFile::decodeName(fresh))) return QFile::decodeName(fresh);
    if (refused) *refused = path;
    return {};
}

bool Narrow(const QString& folder)
{
    // The folder first: from then on nobody else can reach what is in it.
    bool narrowed = NarrowOne(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) narrowed = NarrowOne(it.next()) && narrowed;
    return narrowed;
}

}  // namespace PrivateFolder
