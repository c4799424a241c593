#pragma once

#include <QString>

// What the database helper reports of its file; the application decides how
// the user is told.
class DatabaseReports {
public:
    virtual ~DatabaseReports() = default;

    // The program cannot go on without its database: tell it and end.
    virtual void FatalDatabaseError(const QString& message) = 0;
    // A failure the program goes on after.
    virtual void DatabaseNotice(const QString& message) = 0;
    // The file was backed up and a new one made in its place; the message
    // says why. Told once the new file is open.
    virtual void DatabaseRebuilt(const QString& message) = 0;

protected:
    DatabaseReports() = default;
    DatabaseReports(const DatabaseReports&) = default;
    DatabaseReports& operator=(const DatabaseReports&) = default;
};
