#pragma once

#include "support/AppFixture.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class DatabaseHelperClass;

// A test with the settings loaded and the database file in the test's own
// application-data folder; the sqlite3 command-line tool checks the file
// independently of the program.
class DatabaseFixture : public AppFixture {
protected:
    void SetUp() override;

    DatabaseHelperClass& db();
    // Loads the settings and runs OpenDatabase outside any event loop (for
    // paths that show no window).
    void OpenFresh();

    QString DatabaseFile() const;
    QString BackupFolder() const;
    // File names in "Database Backups", sorted.
    QStringList Backups() const;

    // Runs the statements through the sqlite3 tool on the file and returns
    // its output, fields separated by "|", one line per row, no final newline.
    static QString Cli(const QString& file, const QString& statements);
};
