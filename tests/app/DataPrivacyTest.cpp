/*
 * Checks the permission bits of what the application stores: 0700 for folders and 0600 for files
 * under the data folder, with files exported elsewhere left to the platform's default. Two tests
 * run a whole start and then walk the folder with Open(), which must come back empty; the other
 * two look at single files and folders as they are made or rewritten. Three of the tests clear the
 * umask first, because a strict one would hide a file made with too wide a mode.
 */
#include "app/App.h"
#include "data/PreferenceClass.h"
#include "base/WholeFile.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// lstat describes a link itself and not its target. The result holds the file type beside the
// permissions, so callers mask it with 07777 before comparing. A failed lstat marks the test as
// failed but still returns.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

// Sets the process's umask for one scope.
class Umask {
public:
    // umask() hands back the old mask as it sets the new one. The destructor restores it even when
    // a failed ASSERT leaves the test early.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

class DataPrivacyTest : public AppFixture {
protected:
    QString Data(const QString& name = {}) const
    {
        return name.isEmpty() ? folders->AppDataFolder() : QDir(folders->AppDataFolder()).filePath(name);
    }
    // Each folder and file under the data folder whose mode is not 0700 or
    // 0600, with its mode; the count of files looked at.
    QStringList Open(int* files = nullptr) const
    {
        QStringList open;
        // The walk below lists only what is inside the folder, so the folder itself is checked
        // here, as ".".
        if ((ModeOf(Data()) & 07777) != 0700) open.append(QStringLiteral(". %1").arg(ModeOf(Data()) & 07777, 0, 8));
        QDirIterator it(Data(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int count = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const mode_t mode = ModeOf(path);
            if (S_ISREG(mode)) ++count;
            const mode_t wanted = S_ISDIR(mode) ? 0700 : 0600;
            // Links are neither kind and are passed over. A file with mode 0644 is noted as its
            // relative path and 644, in octal.
            if ((S_ISDIR(mode) || S_ISREG(mode)) && (mode & 07777) != wanted)
                open.append(QStringLiteral("%1 %2").arg(QDir(Data()).relativeFilePath(path)).arg(mode & 07777, 0, 8));
        }
        if (files) *files = count;
        return open;
    }
};

TEST_F(DataPrivacyTest, AFirstStartMakesTheDataFolder0700AndEveryFileInIt0600)
{
    // Even where the platform would make everything readable by all.
    Umask everyone(0);
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    // Makes a backup, so that the walk covers one too.
    app().DatabaseHelper()->CopyDatabaseFile();
    app().Preferences()->SetValue(QStringLiteral("ProviderName"), QStringLiteral("Dr Who"));
    app().Preferences()->WritePreferences();

    int files = 0;
    EXPECT_EQ(Open(&files), QStringList());
    // Three settings files, the database and its backup, the lock and two reference files.
    EXPECT_GE(files, 8);
    // An empty list from Open() says nothing about a file that was never made, so these are looked
    // for by name.
    for (const char* name : {"Tavrin Prefs.txt", "Tavrin Database.rsd", "Tavrin.lock",
                             "Reference Files/agreements/EULA.html"})
        EXPECT_TRUE(QFileInfo::exists(Data(QString::fromLatin1(name)))) << name;
    ASSERT_EQ(QDir(Data(QStringLiteral("Database Backups"))).entryList(QDir::Files).size(), 1);
}

TEST_F(DataPrivacyTest, AnUpgradeFromFoldersAndFilesOthersCouldReadNarrowsThemAtStart)
{
    ThenAcceptAgreement();
    ASSERT_EQ(Start(), 99);
    app().DatabaseHelper()->CopyDatabaseFile();
    DeleteAllWindows();
    app().ReleaseData();

    // As an earlier version left them, and a link to a file of the user's elsewhere.
    const QString elsewhere = QDir(folders->TempRoot()).filePath(QStringLiteral("notes.txt"));
    QFile notes(elsewhere);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(elsewhere, Data(QStringLiteral("notes link"))));
    // chmod follows links, so they are left out here to change only the data folder's own entries.
    QDirIterator it(Data(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Data(QStringLiteral("Tavrin Prefs.txt"))).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Data()).constData(), 0755), 0);
    // Makes sure the modes were really widened, or the empty list after the second start would
    // prove nothing.
    ASSERT_GT(Open().size(), 8);

    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(Open(), QStringList());
    EXPECT_EQ(ModeOf(elsewhere) & 07777, mode_t(0644)) << "what a link leads to is left alone";
    EXPECT_EQ(responder->SeenWindows().size(), 1) << "nothing to tell";
}

TEST_F(DataPrivacyTest, FilesWrittenWholeInTheDataFolderAre0600AndElsewhereAsThePlatformMakesThem)
{
    Umask everyone(0);
    InitSettings();
    const QString prefs = Data(QStringLiteral("Tavrin Prefs.txt"));
    EXPECT_EQ(ModeOf(prefs) & 07777, mode_t(0600)) << "made by the first load";
    ASSERT_EQ(::chmod(QFile::encodeName(prefs).constData(), 0644), 0);
    app().Preferences()->WritePreferences();
    EXPECT_EQ(ModeOf(prefs) & 07777, mode_t(0600)) << "rewritten over a file others could read";

    // An exported record goes where the user chose, with the mode every new file gets there.
    const QString exported = QDir(folders->TempRoot()).filePath(QStringLiteral("Morphine.json"));
    const QString plain = QDir(folders->TempRoot()).filePath(QStringLiteral("plain.json"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(WholeFile::Write(exported, "{}"));
    EXPECT_EQ(ModeOf(exported) & 07777, ModeOf(plain) & 07777);
    // Without this the comparison above would also pass if both files were 0600.
    EXPECT_NE(ModeOf(exported) & 07777, mode_t(0600));
    EXPECT_FALSE(WholeFile::InDataFolder(exported));
    EXPECT_TRUE(WholeFile::InDataFolder(Data(QStringLiteral("Reference Files/agreements/EULA.html"))));
    // The sibling folder's path begins with the data folder's whole path, so comparing leading
    // characters alone would wrongly match it.
    EXPECT_FALSE(WholeFile::InDataFolder(Data() + QStringLiteral(" copy/Tavrin Prefs.txt")));
}

TEST_F(DataPrivacyTest, TheDatabaseItsJournalAndItsBackupsAreTheUsersAlone)
{
    Umask everyone(0);
    InitSettings();
    app().DatabaseHelper()->OpenDatabase();
    DatabaseHelperClass& db = *app().DatabaseHelper();
    const QString file = Data(QStringLiteral("Tavrin Database.rsd"));
    EXPECT_EQ(ModeOf(file) & 07777, mode_t(0600));
    EXPECT_EQ(ModeOf(Data(QStringLiteral("Database Backups"))) & 07777, mode_t(0700));
    db.SQLExecute(QStringLiteral("insert into Drugs (Name) values ('Kept')"));
    // The insert is still uncommitted, which is when SQLite's rollback journal lies beside the
    // database, so this check comes before the commit.
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-journal")));
    EXPECT_EQ(ModeOf(file + QStringLiteral("-journal")) & 07777, mode_t(0600));
    db.TransactionCommit();
    ASSERT_TRUE(db.CopyDatabaseFile());
    EXPECT_EQ(ModeOf(db.LastBackupPath()) & 07777, mode_t(0600));
}

}  // namespace
