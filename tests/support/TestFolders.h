#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Fresh application-data and temporary folders for one test, through the
// environment variables the program reads; the old values come back after.
class TestFolders {
public:
    TestFolders();
    ~TestFolders();

    QString DataHome() const { return data_.path(); }
    QString TempRoot() const { return temp_.path(); }
    // Where the program keeps its data under this home.
    QString AppDataFolder() const;

private:
    QTemporaryDir data_;
    QTemporaryDir temp_;
    QByteArray oldData_;
    QByteArray oldTemp_;
};
