/*
 * Runs the program's own database code in the test's application-data folder and reads the
 * resulting file through a separate sqlite3 process. SetUp loads the settings, so a test can go
 * straight to OpenFresh.
 */
#include "support/DatabaseFixture.h"

#include "app/App.h"
#include "data/DatabaseHelperClass.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QProcess>

void DatabaseFixture::SetUp()
{
    AppFixture::SetUp();
    InitSettings();
}

DatabaseHelperClass& DatabaseFixture::db()
{
    return *app().DatabaseHelper();
}

void DatabaseFixture::OpenFresh()
{
    db().OpenDatabase();
    // A failed assertion only returns from this function; the calling test runs on unless it
    // checks for the fatal failure.
    ASSERT_TRUE(db().MainDatabase && db().MainDatabase->IsConnected());
}

QString DatabaseFixture::DatabaseFile() const
{
    return QDir(folders->AppDataFolder()).filePath(QStringLiteral("Tavrin Database.rsd"));
}

QString DatabaseFixture::BackupFolder() const
{
    return QDir(folders->AppDataFolder()).filePath(QStringLiteral("Database Backups"));
}

QStringList DatabaseFixture::Backups() const
{
    return QDir(BackupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}


QString DatabaseFixture::Cli(const QString& file, const QString& statements)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
    if (!tool.waitForStarted(10000)) {
        ADD_FAILURE() << "the sqlite3 tool did not start";
        return {};
    }
    tool.write(statements.toUtf8());
    // The end of input is what makes sqlite3 exit; with the channel open, the wait below would
    // last its full 30 seconds.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    if (!errors.isEmpty()) ADD_FAILURE() << "sqlite3: " << errors.toStdString();
    QString output = QString::fromUtf8(tool.readAllStandardOutput());
    // Only one newline goes: "1|a\n2|b\n" becomes "1|a\n2|b", and an empty last row still shows.
    if (output.endsWith(u'\n')) output.chop(1);
    return output;
}
