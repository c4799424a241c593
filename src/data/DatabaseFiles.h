#pragma once

#include <QString>

// The file steps the database helper's files share: the new file is synced
// and put in place whole, and a backup is compared byte for byte.
namespace DatabaseFiles {

inline const QString BackupFolderName = QStringLiteral("Database Backups");
inline const QString CannotOpenMessage = QStringLiteral("Cannot open database file");
inline const QString CannotCreateMessage = QStringLiteral("Cannot create database file");

bool SameContent(const QString& first, const QString& second);
// A file's bytes, or a folder's names, on the disk.
bool Sync(const QString& path, int openFlags);
bool SyncFolder(const QString& folder);
// A file, or a link to none, is there.
bool Exists(const QString& path);
// Gives the file its name unless a file has that name already.
bool PutInPlace(const QString& from, const QString& to);

}  // namespace DatabaseFiles
