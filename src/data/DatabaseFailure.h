#pragma once

#include <QString>

class DatabaseHelperClass;

// Why a database operation failed, in the system's words, so a failed save
// says more than that it failed. Read before the rollback: every operation,
// the rollback too, sets the error anew.
namespace DatabaseFailure {

// The reason for an SQLite result code: "The disk is full.", "The database
// is in use by another program." ...; empty for a code that says nothing a
// user can act on.
QString Reason(int code);
// The reason for the last operation's error, with the system's word for a
// failed read, write or open of the file ("The disk could not be read or
// written (File too large).", "The database file is read-only (Read-only
// file system)."), or why the file was refused unopened ("The file is not an
// ordinary file."); empty when it succeeded.
QString Reason(DatabaseHelperClass& db);
// Takes the reason of the error that is pending, then rolls back.
QString RollBack(DatabaseHelperClass& db);
// Why the last operation failed, never empty: the reason, else the
// database's own words, so that a read that gave nothing is always told.
QString Why(DatabaseHelperClass& db);

}  // namespace DatabaseFailure
