#pragma once

#include <QString>

// A folder that only its user can change: owned by the user, mode 0700.
// Another user who made the folder first, or who may write into it, could
// swap a file between its copy and its opening.
namespace PrivateFolder {

// The folder "name" in parent, made with mode 0700 when it is missing. One
// that is there but not private (another owner, writable by others, a link,
// not a folder) is left alone, and a "name-XXXXXX" beside it is used in its
// place: one that an earlier start made and that is still private, else a
// fresh one (mkdtemp). Empty when no private folder could be had; refused
// then names the folder that could not be used.
QString Make(const QString& parent, const QString& name, QString* refused = nullptr);

// Makes the folder with mode 0700, and each missing folder above it with the
// platform's mode. False when it is not a folder afterwards; reason then
// says why in the system's words, for the first folder that could not be
// made ("The folder "…" could not be made: Read-only file system.").
bool MakeWithParents(const QString& folder, QString* reason = nullptr);

// A real folder (not a link) owned by this user that nobody else can write.
bool IsPrivate(const QString& path);

// Takes every permission of group and others from the folder and from each
// folder and file in it, so what is there becomes 0700 and 0600 (or less).
// Links and what they lead to are left alone. False when something could not
// be narrowed.
bool Narrow(const QString& folder);

}  // namespace PrivateFolder
