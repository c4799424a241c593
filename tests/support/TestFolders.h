#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Fresh application-data, temporary and runtime folders for one test, through the
// environment variables the program reads; the old values come back after.
class TestFolders {
public:
    TestFolders();
    ~TestFolders();

    QString DataHome() const { return data_.path(); }
    QString TempRoot() const { return temp_.path(); }
    // The user's own runtime folder, where the private temporary folder goes.
    QString RuntimeRoot() const { return runtime_.path(); }
    // Where the program keeps its data under this home.
    QString AppDataFolder() const;

private:
    QTemporaryDir data_;
    QTemporaryDir temp_;
    QTemporaryDir runtime_;
    QByteArray oldData_;
    QByteArray oldTemp_;
    QByteArray oldRuntime_;
};
