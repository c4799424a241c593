#pragma once

#include "base/WholeFile.h"

#include <QString>

class QFile;

// The file steps the database helper's files share: the new file is synced
// and put in place whole, and a backup is compared byte for byte.
namespace DatabaseFiles {

inline const QString BackupFolderName = QStringLiteral("Database Backups");
inline const QString CannotOpenMessage = QStringLiteral("Cannot open database file");
inline const QString CannotCreateMessage = QStringLiteral("Cannot create database file");

// Opens the file for reading through the shared opening (only an ordinary
// file, never waited on); false with what was found in refusal.
bool OpenForReading(QFile& file, WholeFile::Look* refusal = nullptr);
bool SameContent(const QString& first, const QString& second);
// A file's bytes, or a folder's names, on the disk.
bool Sync(const QString& path, int openFlags);
bool SyncFolder(const QString& folder);
// A file, or a link to none, is there.
bool Exists(const QString& path);
// Deletes the file when it is an ordinary one; anything else there (a
// folder, a pipe, a link) is left as it is, for the open that follows to
// name it.
void RemoveOrdinary(const QString& path);
// Gives the file its name unless a file has that name already.
bool PutInPlace(const QString& from, const QString& to);

}  // namespace DatabaseFiles
