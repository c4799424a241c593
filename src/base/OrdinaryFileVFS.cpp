#include "base/OrdinaryFileVFS.h"

#include "base/WholeFile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

sqlite3_vfs* Platform = nullptr;
sqlite3_vfs Ours {};
using OpenCall = int (*)(const char*, int, int);
OpenCall PlatformOpen = nullptr;

thread_local QString LastRefusal;
std::atomic<std::uint64_t> Looked {0}, RefusedByLook {0}, Opened {0}, RefusedOpened {0};

void Refuse(const QString& reason)
{
    LastRefusal = reason;
}

// The database itself (an attached one too) may have been reached through a
// link, which SQLite has followed; what it keeps beside a database never is.
WholeFile::Links LinksFor(int flags)
{
    return (flags & SQLITE_OPEN_MAIN_DB) ? WholeFile::Links::Follow : WholeFile::Links::Refuse;
}

// True when the path holds something SQLite must not open or delete; a
// missing file is SQLite's to make.
bool RefusedByItsLook(const char* name, WholeFile::Links links)
{
    ++Looked;
    const WholeFile::Look look = WholeFile::LookAt(QFile::decodeName(name), links);
    if (look.kind != WholeFile::Look::Kind::NotOrdinary && look.kind != WholeFile::Look::Kind::DanglingLink) return false;
    ++RefusedByLook;
    Refuse(look.reason);
    return true;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    // A temporary file has no name: SQLite makes a new one that nothing else
    // can have put in place (O_EXCL).
    if (name && RefusedByItsLook(name, LinksFor(flags))) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return Platform->xOpen(Platform, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder)
{
    // A journal's pipe or folder is no journal of SQLite's: it stays.
    if (RefusedByItsLook(name, WholeFile::Links::Refuse)) return SQLITE_IOERR_DELETE;
    return Platform->xDelete(Platform, name, syncFolder);
}

// SQLite's own open of each of its files, without waiting: a pipe or a
// device put in place after the look is refused here before any read.
int OpenWithoutWaiting(const char* path, int flags, int mode)
{
    if (!(flags & O_NOFOLLOW)) return PlatformOpen(path, flags, mode);
    const int fd = PlatformOpen(path, flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) return fd;
    ++Opened;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    // No lock of SQLite's is ever on a file that is not ordinary, so this
    // close drops none.
    ::close(fd);
    ++RefusedOpened;
    Refuse(WholeFile::NotOrdinaryReason(QFile::decodeName(path)));
    errno = ENXIO;
    return -1;
}

// The rest is the platform's, always called with its own VFS, whose data
// its methods read.
template <auto Method>
struct Forwarded;
template <typename Result, typename... Arguments, Result (*sqlite3_vfs::*Method)(sqlite3_vfs*, Arguments...)>
struct Forwarded<Method> {
    static Result Call(sqlite3_vfs*, Arguments... arguments) { return (Platform->*Method)(Platform, arguments...); }
};

// These two answer even where the platform's VFS lacks the method.
int GetLastError(sqlite3_vfs*, int size, char* message)
{
    return Platform->xGetLastError ? Platform->xGetLastError(Platform, size, message) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    if (Platform->iVersion >= 2 && Platform->xCurrentTimeInt64) return Platform->xCurrentTimeInt64(Platform, now);
    double days = 0;
    const int code = Platform->xCurrentTime(Platform, &days);
    *now = sqlite3_int64(days * 86400000.0);
    return code;
}

void Register()
{
    Platform = sqlite3_vfs_find(nullptr);
    if (!Platform) return;
    Ours.iVersion = 2;
    Ours.szOsFile = Platform->szOsFile;
    Ours.mxPathname = Platform->mxPathname;
    Ours.zName = "tavrin-ordinary-files";
    Ours.xOpen = Open;
    Ours.xDelete = Delete;
    Ours.xAccess = Forwarded<&sqlite3_vfs::xAccess>::Call;
    Ours.xFullPathname = Forwarded<&sqlite3_vfs::xFullPathname>::Call;
    Ours.xDlOpen = Forwarded<&sqlite3_vfs::xDlOpen>::Call;
    Ours.xDlError = Forwarded<&sqlite3_vfs::xDlError>::Call;
    Ours.xDlSym = Forwarded<&sqlite3_vfs::xDlSym>::Call;
    Ours.xDlClose = Forwarded<&sqlite3_vfs::xDlClose>::Call;
    Ours.xRandomness = Forwarded<&sqlite3_vfs::xRandomness>::Call;
    Ours.xSleep = Forwarded<&sqlite3_vfs::xSleep>::Call;
    Ours.xCurrentTime = Forwarded<&sqlite3_vfs::xCurrentTime>::Call;
    Ours.xGetLastError = GetLastError;
    Ours.xCurrentTimeInt64 = CurrentTimeInt64;
    // Before any connection of ours exists, on the one thread that makes it.
    if (Platform->iVersion >= 3 && Platform->xGetSystemCall && Platform->xSetSystemCall) {
        PlatformOpen = reinterpret_cast<OpenCall>(Platform->xGetSystemCall(Platform, "open"));
        if (PlatformOpen)
            Platform->xSetSystemCall(Platform, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutWaiting));
    }
    sqlite3_vfs_register(&Ours, 0);
}

}  // namespace

const char* OrdinaryFileVFS::Name()
{
    static std::once_flag registered;
    std::call_once(registered, Register);
    return Ours.zName;
}

QString OrdinaryFileVFS::Refusal()
{
    return LastRefusal;
}

void OrdinaryFileVFS::ClearRefusal()
{
    LastRefusal.clear();
}

OrdinaryFileVFS::Tally OrdinaryFileVFS::Counts()
{
    return {Looked.load(), RefusedByLook.load(), Opened.load(), RefusedOpened.load()};
}
