#pragma once

#include <QString>
#include <sqlite3.h>

// Another program's hold on a database file: a connection of its own inside
// a transaction ("BEGIN IMMEDIATE" keeps writers out, "BEGIN EXCLUSIVE"
// readers too). Let go by Release or when the object goes, whatever a
// failed assertion skipped.
class ForeignLock {
public:
    ForeignLock() = default;
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    ~ForeignLock() { Release(); }

    // False, holding nothing, when the file cannot be opened or the
    // transaction begun.
    bool Take(const QString& path, const char* begin)
    {
        Release();
        if (sqlite3_open(path.toUtf8().constData(), &other_) != SQLITE_OK
            || sqlite3_exec(other_, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Release();
            return false;
        }
        return true;
    }

    bool Held() const { return other_ != nullptr; }

    void Release()
    {
        if (!other_) return;
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        other_ = nullptr;
    }

private:
    sqlite3* other_ = nullptr;
};
