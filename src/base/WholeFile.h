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
//
// The look and the opening are the program's one door to its files: what it
// reads or writes in pieces (a database backup, the lock file) is opened by
// OpenOrdinary, and SQLite's own files by OrdinaryFileVFS, which asks LookAt.
// A refusal names the file, so that the user can find it.
namespace WholeFile {

// What stands at a path, looked at and never opened.
struct Look {
    enum class Kind {
        Missing,
        Ordinary,
        // A folder, named pipe, socket or device, or a link where none is
        // followed.
        NotOrdinary,
        // A link to nothing.
        DanglingLink,
        // The look itself failed (a folder above it that cannot be read).
        Failed,
    };
    Kind kind = Kind::Missing;
    // The system's error number of a failed look.
    int error = 0;
    // Why the file is not used, one sentence naming it ("The file "…" is
    // not an ordinary file."); empty for a missing or an ordinary file.
    QString reason;
    bool Refused() const { return kind != Kind::Missing && kind != Kind::Ordinary; }
};

// Whether a link at the path is followed to what it leads to (the program's
// own files), or is itself refused (beside a database, where SQLite follows
// none).
enum class Links { Follow, Refuse };

Look LookAt(const QString& path, Links links = Links::Follow);

// "The file "…" is not an ordinary file." and "The file "…" is a link to
// "…", which is not there.", the path as the user reads it.
QString NotOrdinaryReason(const QString& path);
QString DanglingLinkReason(const QString& path, const QString& target);

// Opens the file with the flags of open(2) so that it cannot block (a named
// pipe, a device), after a look at the path and then a look at what was
// opened: only an ordinary file's descriptor is returned, without O_NONBLOCK
// unless it was asked for. -1 otherwise, with what was found in refusal (a
// missing file as Missing, with no reason). A link is followed unless
// O_NOFOLLOW is given. The caller closes the descriptor.
int OpenOrdinary(const QString& path, int flags, Look* refusal = nullptr, unsigned mode = 0600);

// What a read found.
struct Contents {
    enum class Fault { None, NotOrdinary, TooLarge, Failed };
    Fault fault = Fault::None;
    // The file's bytes; empty after a fault.
    QByteArray bytes;
    // Why the file was not read, one sentence for the user ("The file "…" is
    // not an ordinary file.", "The file is larger than 1 MB.", or the system's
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
// not be written. What stands at the path and is no ordinary file (or a link
// to nothing) is refused and left as it is: the new file never takes the
// place of a pipe or a device, nor of a link's missing target.
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether the path lies in the application-data folder.
bool InDataFolder(const QString& path);

// Where the application-data folder is, asked afresh on every write; the
// application object sets it and clears it (an empty function: there is no
// data folder) at its end.
void SetDataFolderSource(std::function<QString()> source);

}  // namespace WholeFile
