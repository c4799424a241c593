#pragma once

#include <QString>
#include <cstdint>

// SQLite's own files pass the program's one door to its files too. SQLite
// opens more than the database: its rollback journal ("…-journal") beside
// it, a write-ahead log and its shared memory ("…-wal", "…-shm") when
// another program chose that mode, an attached database or a VACUUM INTO
// copy typed into the SQL window. A named pipe at the journal's path would
// hold the first read of the database for ever, inside SQLite's own open.
//
// This VFS wraps the platform's default one. Before SQLite opens a file by
// its name, the path is looked at (WholeFile::LookAt): anything that is not
// an ordinary file is refused with SQLITE_CANTOPEN, and so is a link beside
// the database, which SQLite would refuse anyway (the database itself may
// be a link: SQLite has already followed it). What SQLite deletes is looked
// at the same way, so a journal's pipe or folder is left as it is.
//
// SQLite's Unix layer then opens each file by its name itself, so a pipe put
// in place between the look and that open would still be waited on: its open
// call is replaced, for every file it opens (those it opens with O_NOFOLLOW;
// the folders it syncs and its source of random bytes keep the platform's
// call), by one that opens without waiting and hands SQLite the descriptor
// only when it is an ordinary file. The shared memory, which SQLite opens
// without asking the VFS, passes there too.
//
// A refusal names the file; SQLiteDatabase takes it as the reason of the
// failed operation, so the user reads which file was at fault.
class OrdinaryFileVFS {
public:
    OrdinaryFileVFS() = delete;

    // The VFS's name, for sqlite3_open_v2; registers it on first use.
    static const char* Name();

    // Why the last file refused on this thread was refused, one sentence
    // naming it; empty when none was since ClearRefusal.
    static QString Refusal();
    static void ClearRefusal();

    // What the door has done in this process, for the tests: files looked
    // at by their name, refused by that look, opened (each without waiting)
    // and refused once opened.
    struct Tally {
        std::uint64_t Looked = 0;
        std::uint64_t RefusedByLook = 0;
        std::uint64_t Opened = 0;
        std::uint64_t RefusedOpened = 0;
    };
    static Tally Counts();
};
