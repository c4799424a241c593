#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Every file the program writes whole goes through here: the bytes land in a
// new file that replaces the old one only once all of them are on disk, so a
// failed write leaves the old file as it was. A file in the application-data
// folder is the user's alone (mode 0600); one written elsewhere (an exported
// record) gets the mode the platform gives new files.
namespace WholeFile {

// False, with the reason in error when one is asked for, when the file could
// not be written.
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether the path lies in the application-data folder.
bool InDataFolder(const QString& path);

// Where the application-data folder is, asked afresh on every write; the
// application object sets it and clears it (an empty function: there is no
// data folder) at its end.
void SetDataFolderSource(std::function<QString()> source);

}  // namespace WholeFile
