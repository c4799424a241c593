#include "app/App.h"
#include "app/DesktopDocumentOpener.h"
#include "base/OrdinaryFileVFS.h"
#include "base/Clock.h"
#include "base/SQLiteDatabase.h"
#include "base/UniqueIDs.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/ReferenceHelperClass.h"
#include "dialogs/HTMLViewerWindow.h"
#include "printing/FakePrintPlatform.h"
#include "support/AppFixture.h"
#include "support/NotOrdinaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <functional>

// Every file the program or its database opens passes one door, and
// whatever stands in a file's place and is no ordinary file is told by the
// file's name within a second, is never waited on, and costs nothing: the
// database's rows and the settings stay as they were, and so does what
// stood there.
//
// The files, as a session listed them (strace -f -e trace=openat,open,creat,
// mkdir,rename,renameat2,unlink,linkat,bind on ASessionOfEveryKindOfFileWork:
// a first start, a second start, a save, an export, an import, a backup, a
// print to PDF, the user guide, the agreement, quit). D is the data folder,
// T the private temporary folder:
//
// | file                                   | how it is opened                              | row below             |
// |----------------------------------------|-----------------------------------------------|-----------------------|
// | D/Tavrin.lock                          | O_WRONLY|O_CREAT|O_NOFOLLOW|O_NONBLOCK, unlink | "lock file"           |
// | D/Tavrin Prefs.txt, Configs, AppData   | read O_NONBLOCK; QSaveFile (O_TMPFILE, link)  | "preferences" …       |
// | D/Tavrin Database.rsd.new              | O_CREAT|O_EXCL, SQLite, synced, renamed       | "new database"        |
// | D/Tavrin Database.rsd                  | SQLite (O_RDWR|O_NOFOLLOW|O_NONBLOCK); backup | "database"            |
// | D/Tavrin Database.rsd-journal          | SQLite at a save (O_RDWR|O_CREAT), unlinked   | "journal" (2 moments) |
// | D/Tavrin Database.rsd-wal, -shm        | not opened in this mode; SQLite's if another  | "write-ahead log" …   |
// |                                        | program chose it                              |                       |
// | D/Database Backups/Database<id>.rsd    | O_CREAT|O_EXCL, read back O_NONBLOCK          | "backup copy"         |
// | D/Reference Files/agreements/EULA.html | QSaveFile at the first start; read O_NONBLOCK | "agreement" (2)       |
// | D/Reference Files/manuals/Tavrin User  | QSaveFile at the first start; read O_NONBLOCK | "user guide" (2)      |
// |   Manual.pdf                           |                                               |                       |
// | T/Tavrin User Manual.pdf               | the guide's copy: QSaveFile                   | "guide's copy"        |
//
// Two of them are the program's to replace, not to refuse: a backup copy
// whose name is taken goes under the next name, and the guide's copy in the
// private temporary folder is made afresh whatever stood there. The
// agreement and the guide are written again, whole, by a start that finds
// them not so; during a run they are refused by name.
// | a record file                          | export: QSaveFile; import: read O_NONBLOCK    | "export", "import"    |
// | the print output                       | QPrinter, after FilePrintDialog looked at it  | FilePrintDialogTest   |
// |                                        | and opened it O_WRONLY|O_NONBLOCK             |                       |
// | a picture the agreement names          | read O_NONBLOCK (DocumentBrowser)             | "agreement's picture" |
//
// SQLite made no temporary file of its own in the session (those it makes
// have no name before it makes them, with O_EXCL). The folders D and
// "Database Backups" are opened only as folders, to sync them.

namespace {

class OpensNothing : public DocumentOpener {
public:
    bool Open(const QUrl&) override { return true; }
};

class FileDoorTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        outside = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(outside->isValid());
        auto owner = std::make_unique<FakePrintPlatform>(outside->path(), app());
        printing = owner.get();
        app().SetPrintPlatform(std::move(owner));
        app().SetDocumentOpener(std::make_unique<OpensNothing>());
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        app().SetPrintPlatform(std::make_unique<PrintPlatform>(app()));
        app().SetDocumentOpener(std::make_unique<DesktopDocumentOpener>());
        outside.reset();
    }

    QString Data(const QString& name) const { return QDir(folders->AppDataFolder()).filePath(name); }
    QString Outside(const QString& name) const { return outside->filePath(name); }
    static MainWindow& Window() { return *MainWindow::Existing(); }

    QString SaveAs(const QString& name)
    {
        responder->Then([name](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), name);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
        return app().MedicationCombinationHelper()->SaveMedicationCombinationAs(Window(), false);
    }
    QString Export(const QString& name, const QString& path)
    {
        responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton"));
        files->Then(path);
        return app().MedicationCombinationHelper()->ExportMedicationCombination(Window());
    }
    QString Import(const QString& path)
    {
        files->Then(path);
        return app().MedicationCombinationHelper()->ImportMedicationCombination(Window());
    }
    static void PrintDrugs() { Window().DoMenuFilePrintDrugs(); }
    int Quit()
    {
        return RunInEventLoop([] { App::Instance().ShutDown(); });
    }
    // Ends a run as the end of the program does, whether or not it started.
    void EndRun()
    {
        if (MainWindow::Existing() && !app().ShuttingDown()) { EXPECT_EQ(Quit(), 0); }
        DeleteAllWindows();
        app().ReleaseData();
    }

    // A first start with the agreement accepted and one combination saved,
    // and its end: the user's data, which nothing below may cost.
    void MakeTheUsersData()
    {
        ThenAcceptAgreement();
        ASSERT_EQ(Start(), 99);
        ASSERT_EQ(SaveAs(QStringLiteral("Kept")), u"Success. Medication combination saved");
        EndRun();
        ASSERT_TRUE(responder->AllAnswered());
    }
    // The user's data as the files hold them.
    QList<QByteArray> UsersData() const
    {
        QList<QByteArray> bytes;
        for (const char* name : {"Tavrin Database.rsd", "Tavrin Prefs.txt", "Tavrin Configs.txt", "Tavrin AppData.txt"})
            bytes.append(ReadFile(Data(QString::fromLatin1(name))));
        return bytes;
    }
    // The saved combination, read as another program would.
    qint64 KeptRows() const
    {
        SQLiteDatabase db(Data(QStringLiteral("Tavrin Database.rsd")));
        if (!db.Connect(0)) return -1;
        const auto rows = db.SQLSelect(QStringLiteral("select count(*) from MedicationCombinations where Name = 'Kept'"));
        return rows && !rows->AtEnd() ? rows->IdxField(1).toLongLong() : -1;
    }
    // Everything the user was told since: the modal windows' texts and the
    // messages shown without blocking.
    QString Told(qsizetype since) const
    {
        return (responder->SeenMessages().mid(since) + ShownMessageWindows()).join(u'\n');
    }

public:
    // Where the thing stands in the table below.
    const QString& Path() const { return path; }

protected:
    std::unique_ptr<QTemporaryDir> outside;
    FakePrintPlatform* printing = nullptr;
    QString path;
};

// The session whose files the table above lists, run under strace to list
// them; every step of it works.
TEST_F(FileDoorTest, ASessionOfEveryKindOfFileWork)
{
    ThenAcceptAgreement();
    ASSERT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    EndRun();

    // The second start reads what the first one wrote.
    ASSERT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    EXPECT_EQ(SaveAs(QStringLiteral("Traced")), u"Success. Medication combination saved");
    EXPECT_EQ(Export(QStringLiteral("Traced"), Outside(QStringLiteral("traced.json"))), QString());
    EXPECT_TRUE(Import(Outside(QStringLiteral("traced.json"))).startsWith(u"Success."));
    EXPECT_TRUE(app().DatabaseHelper()->CopyDatabaseFile());
    PrintDrugs();
    EXPECT_EQ(printing->Written.size(), 1);
    app().DoMenuHelpUsersManual();
    app().DoMenuHelpEndUserLicenseAgreement();
    // Nothing told but the two questions asked (the agreement window has no message).
    QStringList seen = responder->SeenMessages();
    seen.removeAll(QString());
    EXPECT_EQ(seen, QStringList({QStringLiteral("Save medication combination as..."),
                                 QStringLiteral("Export medication combination...")}));
    EXPECT_TRUE(ShownMessageWindows().isEmpty());
    EXPECT_EQ(Quit(), 0);
}

// One row of the table: where the file is, when the thing is put in its
// place, the step that meets it and what the user is told.
struct Place {
    const char* Name;
    enum class When {
        // Into an empty data folder, before the first start.
        BeforeFirstStart,
        // Beside the user's data, before a start.
        BeforeStart,
        // During a run, before a command.
        DuringRun,
    } When;
    std::function<QString(const QString& data, const QString& outside)> Path;
    // The step; what it returned, if anything.
    std::function<QString(FileDoorTest&)> Step;
    // What the user is told, given the sentence that names the file.
    std::function<QString(const QString& reason, const QString& path)> Expected;
    // Whether what stood there is still there: false for the program's own
    // documents, which a start writes again, whole, without a word.
    bool Kept = true;
    // Whether SQLite's door refused it.
    bool BySQLite = false;
};

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << place.Name;
}

class FileDoorTable : public FileDoorTest, public ::testing::WithParamInterface<Place> {
public:
    // The friends of the table below reach the fixture's steps.
    QString DoSaveAs(const QString& name) { return SaveAs(name); }
    QString DoExport(const QString& name, const QString& path) { return Export(name, path); }
    QString DoImport(const QString& path) { return Import(path); }
    int DoStart() { return Start(); }
    ScriptedDialogResponder& Responder() { return *responder; }
    int InLoop(const std::function<void()>& function) { return RunInEventLoop(function); }
};

QString StartRefused(FileDoorTest& test)
{
    auto& t = static_cast<FileDoorTable&>(test);
    t.Responder().ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(t.DoStart(), 0) << "start-up ends";
    return {};
}

QString StartGoesOn(FileDoorTest& test)
{
    auto& t = static_cast<FileDoorTable&>(test);
    EXPECT_EQ(t.DoStart(), 99) << "start-up goes on";
    return {};
}

QString InSheet(FileDoorTest& test, void (App::*command)())
{
    auto& t = static_cast<FileDoorTable&>(test);
    t.Responder().ThenPress(QStringLiteral("OK"));
    t.InLoop([command] { (App::Instance().*command)(); });
    return {};
}

QString Quietly(FileDoorTest& test, void (App::*command)())
{
    static_cast<FileDoorTable&>(test).InLoop([command] { (App::Instance().*command)(); });
    return {};
}

// Where a row's file is: a name in the data folder.
std::function<QString(const QString&, const QString&)> InData(const char* name)
{
    return [name](const QString& data, const QString&) { return data + u'/' + QString::fromUtf8(name); };
}

// What a row's user is told: the first line, then the sentence naming the file.
std::function<QString(const QString&, const QString&)> Says(const char* first)
{
    return [first](const QString& reason, const QString&) { return QString::fromLatin1(first) + u'\n' + reason; };
}

// Nothing is told.
QString Nothing(const QString&, const QString&)
{
    return {};
}

const Place Places[] = {
    {"preferences", Place::When::BeforeStart, InData("Tavrin Prefs.txt"), StartRefused, Says("Error with preferences")},
    {"configurations", Place::When::BeforeStart, InData("Tavrin Configs.txt"), StartRefused,
     Says("Error with configurations")},
    {"application data", Place::When::BeforeStart, InData("Tavrin AppData.txt"), StartRefused,
     Says("Error with application data")},
    {"database", Place::When::BeforeStart, InData("Tavrin Database.rsd"), StartRefused,
     Says("Cannot open database file")},
    {"journal at the start", Place::When::BeforeStart, InData("Tavrin Database.rsd-journal"), StartRefused,
     Says("Cannot open database file")},
    {"write-ahead log", Place::When::BeforeStart, InData("Tavrin Database.rsd-wal"), StartRefused,
     Says("Cannot open database file")},
    {"shared memory", Place::When::BeforeStart, InData("Tavrin Database.rsd-shm"), StartRefused,
     Says("Cannot open database file")},
    {"journal at a save", Place::When::DuringRun, InData("Tavrin Database.rsd-journal"),
     [](FileDoorTest& t) { return static_cast<FileDoorTable&>(t).DoSaveAs(QStringLiteral("Refused")); },
     Says("Error. Medication combination not saved"), true, true},
    {"new database", Place::When::BeforeFirstStart, InData("Tavrin Database.rsd.new"), StartRefused,
     Says("Cannot create database file")},
    {"lock file", Place::When::BeforeStart, InData("Tavrin.lock"), StartGoesOn,
     Says("The lock file was not written.  It only names the copy of Tavrin that runs: Tavrin runs as usual.")},
    {"agreement", Place::When::DuringRun, InData("Reference Files/agreements/EULA.html"),
     [](FileDoorTest& t) { return InSheet(t, &App::DoMenuHelpEndUserLicenseAgreement); },
     Says("The End User License Agreement could not be opened.")},
    {"agreement at the start", Place::When::BeforeStart, InData("Reference Files/agreements/EULA.html"), StartGoesOn,
     Nothing, false},
    {"user guide", Place::When::DuringRun, InData("Reference Files/manuals/Tavrin User Manual.pdf"),
     [](FileDoorTest& t) { return InSheet(t, &App::DoMenuHelpUsersManual); }, Says("Cannot find User Manual")},
    {"backup copy", Place::When::DuringRun,
     [](const QString& d, const QString&) {
         return d + QStringLiteral("/Database Backups/Database") + UniqueIDs::WithTicks(Clock::Current())
             + QStringLiteral(".rsd");
     },
     [](FileDoorTest& t) {
         // The name is taken: the copy takes the next one, and is made.
         DatabaseHelperClass& db = *App::Instance().DatabaseHelper();
         EXPECT_TRUE(db.CopyDatabaseFile()) << db.BackupFailure().toStdString();
         EXPECT_EQ(db.LastBackupPath(), QString(t.Path()).replace(QStringLiteral(".rsd"), QStringLiteral("-2.rsd")));
         return QString();
     },
     Nothing},
    {"agreement's picture", Place::When::DuringRun, InData("Reference Files/agreements/logo.png"),
     [](FileDoorTest& t) {
         // An agreement that names a picture beside it, shown and laid out:
         // the picture shows as missing, without a word.
         WriteFile(QFileInfo(t.Path()).dir().filePath(QStringLiteral("EULA.html")),
                   "<html><body><img src=\"logo.png\"><p>Agreement</p></body></html>");
         Quietly(t, &App::DoMenuHelpEndUserLicenseAgreement);
         int shown = 0;
         for (QWidget* window : QApplication::topLevelWidgets()) {
             auto* viewer = qobject_cast<HTMLViewerWindow*>(window);
             if (!viewer || !viewer->isVisible()) continue;
             ++shown;
             (void)viewer->grab();
             EXPECT_TRUE(viewer->HTMLViewerField()->toPlainText().contains(u"Agreement"));
             EXPECT_EQ(viewer->HTMLViewerField()->Refused(), 1);
         }
         EXPECT_EQ(shown, 1);
         return QString();
     },
     Nothing},
    {"guide's copy", Place::When::DuringRun,
     [](const QString&, const QString&) {
         return QDir(App::Instance().TmpFolder()).filePath(QStringLiteral("Tavrin User Manual.pdf"));
     },
     [](FileDoorTest& t) { return Quietly(t, &App::DoMenuHelpUsersManual); }, Nothing, false},
    {"export", Place::When::DuringRun,
     [](const QString&, const QString& o) { return o + QStringLiteral("/Kept.json"); },
     [](FileDoorTest& t) {
         return static_cast<FileDoorTable&>(t).DoExport(QStringLiteral("Kept"), t.Path());
     },
     [](const QString& r, const QString& p) {
         return QStringLiteral("Error. The file could not be written (%1).\n").arg(p) + r;
     }},
    {"import", Place::When::DuringRun,
     [](const QString&, const QString& o) { return o + QStringLiteral("/Chosen.json"); },
     [](FileDoorTest& t) { return static_cast<FileDoorTable&>(t).DoImport(t.Path()); },
     Says("Error. File failed to import properly.")},
};

TEST_P(FileDoorTable, WhatStandsInTheFilesPlaceIsToldByNameAtOnceAndCostsNothing)
{
    const Place& place = GetParam();
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        TearDown();
        SetUp();
        ASSERT_TRUE(QDir().mkpath(folders->AppDataFolder()));
        if (place.When != Place::When::BeforeFirstStart) { ASSERT_NO_FATAL_FAILURE(MakeTheUsersData()); }
        if (place.When == Place::When::DuringRun) { ASSERT_EQ(Start(), 99); }
        const QList<QByteArray> before = UsersData();
        path = place.Path(folders->AppDataFolder(), outside->path());
        // A file of the user's there is moved aside for the thing, and back.
        const QString aside = path + QStringLiteral(" aside");
        const bool moved = QFileInfo::exists(path);
        if (moved) { ASSERT_TRUE(QFile::rename(path, aside)); }

        NotOrdinaryAt other(kind, path);
        const PipeReleaser releaser(other.Pipes());
        const OrdinaryFileVFS::Tally door = OrdinaryFileVFS::Counts();
        const qsizetype seen = responder->SeenMessages().size();
        const QString returned = place.Step(*this);
        EXPECT_EQ(releaser.Released(), 0) << "told at once, nothing waited on";
        const QString told = returned.isEmpty() ? Told(seen) : returned;
        EXPECT_EQ(told, place.Expected(NotOrdinaryFiles::Reason(kind, path), path));
        if (place.BySQLite) { EXPECT_GT(OrdinaryFileVFS::Counts().RefusedByLook, door.RefusedByLook); }
        EndRun();
        EXPECT_TRUE(responder->AllAnswered());

        EXPECT_FALSE(QFileInfo(path + QStringLiteral(" target")).isFile()) << "nothing written where a link leads";
        if (!place.Kept) {
            EXPECT_TRUE(QFileInfo(path).isFile()) << "the program's own document is written again";
            continue;
        }
        EXPECT_TRUE(other.LeftAsItWas());
        other.Remove();
        if (moved) { ASSERT_TRUE(QFile::rename(aside, path)); }
        if (place.When != Place::When::BeforeFirstStart) {
            // The database wrote nothing; the settings are as they were.
            EXPECT_TRUE(UsersData() == before) << "the user's data is byte for byte as it was";
            EXPECT_EQ(KeptRows(), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, FileDoorTable, ::testing::ValuesIn(Places),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (const char* c = info.param.Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
