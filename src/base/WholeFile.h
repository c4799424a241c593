#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Every file the program writes whole goes through here: the bytes land in a
// new file that replaces the old one only once all of them are on disk, so a
// failed write leaves the old file as it was. A file in the application-data
// folder is the user's alone (mode 0600); one written elsewhere (an exported
// record) gets the mode the platform gives new files.
//
// Every file the program reads whole that a user can name or replace comes in
// through here too: only an ordinary file is read, it is opened so that it
// cannot block (a named pipe would wait for a writer for ever), and it is
// refused by its size before a byte is read.
namespace WholeFile {

// What a read found.
struct Contents {
    enum class Fault { None, NotOrdinary, TooLarge, Failed };
    Fault fault = Fault::None;
    // The file's bytes; empty after a fault.
    QByteArray bytes;
    // Why the file was not read, one sentence for the user ("The file is not
    // an ordinary file.", "The file is larger than 1 MB.", or the system's
    // own words); empty when it was.
    QString reason;
    bool Read() const { return fault == Fault::None; }
};

// Reads the whole file, of at most largest bytes. A folder, a pipe, a socket
// or a device is refused without being opened, and one put in the file's
// place between that look and the opening is refused without a read.
Contents Read(const QString& path, qint64 largest);

// "1 MB", "64 KB" or "100 bytes": a file-size limit as the user reads it.
QString SizeText(qint64 bytes);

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
