/*
 * Takes the database file through its whole life on a real disk: creation, reopening, rebuilding
 * when it is out of date or damaged, backup, reset and start-up. A test typically puts a file in
 * place, queues the answer to the window it expects, opens the database, and then compares the
 * messages, the backups and the bytes of the file. Contents are read with the sqlite3 tool, apart
 * from the program's own connection. One rule runs through the tests: an old file is replaced only
 * after a backup has been compared with it, and otherwise stays byte for byte as it was.
 */
#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/DatabaseFixture.h"
#include "support/ForeignLock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {

// Holds nothing but the version row, which is what marks a file as current. The damage test adds a
// large Drugs table to it.
const QString CurrentDatabase = QStringLiteral(
    "create table AdminParameters (AdminKey varchar, AdminValue varchar);"
    "insert into AdminParameters values ('Database Version', '1.0.0');");

// A file of an earlier version holding a drug the user entered.
QString OldDatabase(const QString& version)
{
    // The table and its one drug let a test tell the old file from a new one: "Old Drug" must turn
    // up in the backup, while the new file has the seven shipped drugs.
    return QStringLiteral("create table AdminParameters (AdminKey varchar, AdminValue varchar);"
                          "insert into AdminParameters values ('Database Version', '%1');"
                          "create table Drugs (DateTime TimeStamp, DrugID varchar, Name varchar);"
                          "insert into Drugs values ('2020-01-01 00:00:00', 'ABC', 'Old Drug');")
        .arg(version);
}

// Follows "Database structure (version) " in the message. A file without the AdminParameters table
// gets a different wording, so its cases spell out the whole text.
const QString OutOfDateTail = QStringLiteral(
    "is out of date.  The old database file was backed up and a new empty database was created for use.");

class DatabaseLifecycleTest : public DatabaseFixture {
protected:
    // Opens inside the event loop, where the windows of the open can show.
    int OpenInLoop() { return RunInEventLoop([this] { db().OpenDatabase(); }); }

    // Counts the shipped rows, 7 drugs and 8 pumps, and reads the version. The selects go through
    // the sqlite3 tool, so they see what was committed to the file and nothing that is still
    // pending in the program's connection.
    void ExpectSeeded(const QString& file)
    {
        EXPECT_EQ(Cli(file, QStringLiteral("select count(*) from Drugs; select count(*) from Pumps;")), u"7\n8");
        EXPECT_EQ(Cli(file, QStringLiteral("select AdminValue from AdminParameters;")), u"1.0.0");
    }
};

// Pins the schema and the shipped rows to the letter, including column types, NULL against empty
// text, and row order. A change to the seed data or to a column has to be made here as well.
TEST_F(DatabaseLifecycleTest, FirstStartCreatesTheFourTablesAndTheSeedRowsWithoutAWord)
{
    OpenFresh();
    EXPECT_TRUE(QFileInfo(BackupFolder()).isDir());
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EXPECT_EQ(db().NumberOfTables(), 4);
    const QString file = DatabaseFile();

    EXPECT_EQ(Cli(file, QStringLiteral("PRAGMA integrity_check;")), u"ok");
    EXPECT_EQ(Cli(file, QStringLiteral("select name from sqlite_master where type = 'table' order by rowid;")),
              u"AdminParameters\nDrugs\nMedicationCombinations\nPumps");
    // Also guards the identifier columns: a PRIMARY KEY or UNIQUE constraint on a varchar column
    // would make SQLite add an index of its own, which would show up here.
    EXPECT_EQ(Cli(file, QStringLiteral("select name from sqlite_master where type <> 'table';")), QString())
        << "no index, no view";
    EXPECT_EQ(Cli(file, QStringLiteral("select * from AdminParameters;")), u"Database Version|1.0.0");
    EXPECT_EQ(Cli(file, QStringLiteral("select sql from sqlite_master where name = 'Pumps';")),
              u"CREATE TABLE Pumps (DateTime TimeStamp, PumpID varchar, DefaultPump boolean, Name varchar, "
              "Info varchar, Manufacturer varchar, Model varchar, Version varchar, Lifespan varchar, HasPTM boolean, "
              "InfusionRate double, ReservoirVolume integer)");
    const QStringList combinationColumns =
        Cli(file, QStringLiteral("select name || ' ' || type from pragma_table_info('MedicationCombinations');"))
            .split(u'\n');
    // Four leading columns, eight for row 0 and seven for each of the rows 1 to 7: 4 + 8 + 49 =
    // 61. Row 0 has one more because only it has a concentration.
    ASSERT_EQ(combinationColumns.size(), 61);
    EXPECT_EQ(combinationColumns.mid(0, 6).join(u','),
              u"DateTime TimeStamp,MedicationCombinationID varchar,Name varchar,Info varchar,Drug0 varchar,"
              "DrugDose0 double");
    EXPECT_EQ(combinationColumns[6], u"DrugConcentration0 double");
    // Row 0 takes the places 4 to 11, so Drug1 comes at 12, and the seven rows of seven columns
    // from there end at 12 + 49 - 1 = 60.
    EXPECT_EQ(combinationColumns[12], u"Drug1 varchar");
    EXPECT_EQ(combinationColumns[60], u"DrugInfo7 varchar");
    EXPECT_FALSE(combinationColumns.contains(QStringLiteral("DrugConcentration1 double")));

    // typeof tells a stored number from a text that merely prints alike, and the last column shows
    // that Info is NULL and not an empty text.
    EXPECT_EQ(Cli(file, QStringLiteral("select Name, MaximumConcentration, MaximumDose, StartingDose, "
                                       "CommerciallyAvailable, typeof(MaximumDose), Info is null from Drugs "
                                       "order by rowid;")),
              u"Morphine|20.0|15.0|0.25|20.0|real|1\n"
              "Hydromorphone|15.0|10.0|0.25|10.0|real|1\n"
              "Ziconitide|0.1|0.0192|0.0012|0.1|real|1\n"
              "Fentanyl|10.0|1.0|0.037|0.05|real|1\n"
              "Sufentanil|5.0|1.0|0.015|0.05|real|1\n"
              "Bupivacaine|30.0|10.0|2.0|7.5|real|1\n"
              "Clonidine|1.0|0.3|0.05|0.5|real|1");
    // The "#" makes a space at the end of a manufacturer visible, as in the last row.
    // quote(Version) prints '' for an empty text and would print NULL for a missing one, which
    // plain output shows alike.
    EXPECT_EQ(Cli(file, QStringLiteral("select Name, Manufacturer || '#', Model, quote(Version), Lifespan, HasPTM, "
                                       "InfusionRate, ReservoirVolume, typeof(ReservoirVolume), DefaultPump is null "
                                       "from Pumps order by rowid;")),
              u"Synchromed II|Medtronic#|20 ml reservoir|''|4-7 years|1|0.048|20|integer|1\n"
              "Synchromed II|Medtronic#|40 ml reservoir|''|4-7 years|1|0.048|40|integer|1\n"
              "Codman 3000|Johnson and Johnson#|16 ml reservoir|''|Indefinite|0|1.3|16|integer|1\n"
              "Codman 3000|Johnson and Johnson#|30 ml reservoir|''|Indefinite|0|1.7|30|integer|1\n"
              "Codman 3000|Johnson and Johnson#|50 ml reservoir|''|Indefinite|0|3.4|50|integer|1\n"
              "Codman Medstream|Johnson and Johnson#|20 ml reservoir|''|8 years|0|0.1|20|integer|1\n"
              "Codman Medstream|Johnson and Johnson#|40 ml reservoir|''|8 years|0|0.1|40|integer|1\n"
              "Prometra|Flowonics #|20 ml reservoir|''|10 years|0|0.017|20|integer|1");
    EXPECT_EQ(Cli(file, QStringLiteral("select distinct Info from Pumps order by rowid;")),
              u"Battery powered, electronically controlled flow metering system\n"
              "Chemical propellent with mechanical flow metering system, fixed rate, no battery required, MRI "
              "compatible\n"
              "Chemical propellent, ceramic actuator, MRI compatible\n"
              "Chemical propellant with electronically-controlled flow metering system. Not currently available in "
              "the US");
    EXPECT_EQ(Cli(file, QStringLiteral("select count(*) from MedicationCombinations;")), u"0");

    // Identifiers are random per run, so only their form is checked: 32 hexadecimal digits in
    // capitals.
    const QRegularExpression identifier(QStringLiteral("^[0-9A-F]{32}$"));
    for (const auto& [table, column] : {std::pair{"Drugs", "DrugID"}, std::pair{"Pumps", "PumpID"}}) {
        const QStringList ids =
            Cli(file, QStringLiteral("select %1 from %2;").arg(QLatin1String(column), QLatin1String(table))).split(u'\n');
        for (const QString& id : ids) EXPECT_TRUE(identifier.match(id).hasMatch()) << id.toStdString();
        // A set drops duplicates, so equal sizes mean that no two rows of the table share an
        // identifier.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << table;
        // One distinct value, the time of the test's clock, so all rows of a table carry the same
        // date.
        EXPECT_EQ(Cli(file, QStringLiteral("select distinct DateTime from %1;").arg(QLatin1String(table))),
                  u"2024-02-03 09:05:07");
    }

    // The same counts through the program's own connection, which is still open.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Pumps")), 8);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("MedicationCombinations")), 0);
}

TEST_F(DatabaseLifecycleTest, AFileOfTheCurrentVersionIsOpenedAsItIsAndKeepsItsRows)
{
    OpenFresh();
    db().SQLExecute(QStringLiteral("insert into MedicationCombinations (MedicationCombinationID, Name) values ('A', 'Kept')"));
    // Without the commit the row would still be pending when the helper is replaced, and would be
    // missing at the next open.
    db().TransactionCommit();
    ASSERT_FALSE(db().GetDatabaseError());
    // The new helper plays the next start of the program. The bytes to compare with are read only
    // after the change of helper.
    app().SetDatabaseHelper(std::make_shared<DatabaseHelperClass>(app(), app(), app().Binding()));
    const QByteArray before = ReadFile(DatabaseFile());

    OpenFresh();
    // Equal bytes mean that the open wrote nothing at all, not even rows that would look the same.
    EXPECT_EQ(ReadFile(DatabaseFile()), before);
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("MedicationCombinations")), 1);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7) << "seeded once only";
    EXPECT_FALSE(db().MainDatabase->InTransaction()) << "the checks hold no lock";
}

// Four ways in which the version fails to be 1.0.0: an older number, no row, no table, and no
// content. Each is a readable database, so the file counts as out of date and not as damaged.
TEST_F(DatabaseLifecycleTest, AnOutOfDateFileIsBackedUpByteForByteAndReplacedByANewSeededOne)
{
    struct Case {
        const char* Name;
        QString Setup;  // empty: an empty file
        QString Message;
        // False only for the empty file, whose backup has no Drugs table to select from.
        bool HoldsOldDrug;
    };
    const Case cases[] = {
        {"older version", OldDatabase(QStringLiteral("0.9.0")), QStringLiteral("Database structure (0.9.0) ") + OutOfDateTail, true},
        {"version row missing",
         QStringLiteral("create table AdminParameters (AdminKey varchar, AdminValue varchar);"
                        "create table Drugs (DateTime TimeStamp, DrugID varchar, Name varchar);"
                        "insert into Drugs values ('2020-01-01 00:00:00', 'ABC', 'Old Drug');"),
         QStringLiteral("Database structure () ") + OutOfDateTail, true},
        {"no AdminParameters table",
         QStringLiteral("create table Drugs (DateTime TimeStamp, DrugID varchar, Name varchar);"
                        "insert into Drugs values ('2020-01-01 00:00:00', 'ABC', 'Old Drug');"),
         QStringLiteral("Database structure is out of date.  AdminParameters table missing.  The old database file "
                        "was backed up and a new empty database was created for use."),
         true},
        {"empty file", QString(),
         QStringLiteral("Database structure is out of date.  AdminParameters table missing.  The old database file "
                        "was backed up and a new empty database was created for use."),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs an empty data folder and a responder that has seen nothing, so the
        // fixture is rebuilt inside the loop. The first TearDown undoes the SetUp that the test
        // framework made.
        TearDown();
        SetUp();
        // SQLite takes a file of zero bytes for a valid database without tables. That is why the
        // message speaks of the missing AdminParameters table and not of damage.
        if (c.Setup.isEmpty()) WriteFile(DatabaseFile(), {});
        else Cli(DatabaseFile(), c.Setup);
        const QByteArray old = ReadFile(DatabaseFile());
        // The answer has to be queued before the open, because the open shows its sheet from
        // inside and waits for the button.
        responder->ThenPress(QStringLiteral("OK"));

        // 99 is the result of the loop when the program goes on after the open. The tests in which
        // a fatal error ends the program get 0 here.
        EXPECT_EQ(OpenInLoop(), 99);
        ASSERT_EQ(responder->SeenMessages(), QStringList{c.Message});
        ASSERT_EQ(Backups().size(), 1);
        const QString backup = QDir(BackupFolder()).filePath(Backups().first());
        // The digits are the seconds of the clock, and 12345 is its tick count.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Database\\d+\\.12345\\.rsd$")).match(Backups().first()).hasMatch())
            << Backups().first().toStdString();
        EXPECT_EQ(ReadFile(backup), old);
        if (c.HoldsOldDrug) {
            EXPECT_EQ(Cli(backup, QStringLiteral("select Name from Drugs;")), u"Old Drug");
        }
        ExpectSeeded(DatabaseFile());
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("PRAGMA integrity_check;")), u"ok");
        ASSERT_NE(MainWindow::Existing(), nullptr);
        EXPECT_TRUE(MainWindow::Existing()->isVisible()) << "the sheet needs a window";
        EXPECT_TRUE(db().MainDatabase->IsConnected());
        EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
    }
}

// With the program already ending, the rebuild still backs up and replaces the file but shows
// nothing. No button press is queued and no event loop runs, so a sheet would have nobody to close
// it.
TEST_F(DatabaseLifecycleTest, AFileRebuiltWhileTheProgramEndsIsReplacedWithoutASheet)
{
    Cli(DatabaseFile(), OldDatabase(QStringLiteral("0.9.0")));
    const QByteArray old = ReadFile(DatabaseFile());
    // Has to be set before the open, which decides by it whether to show the sheet.
    app().SetShuttingDown(true);

    db().OpenDatabase();

    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "nobody is left to read it";
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    ASSERT_EQ(Backups().size(), 1);
    EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(Backups().first())), old);
    ExpectSeeded(DatabaseFile());
}

TEST_F(DatabaseLifecycleTest, RowsStillInAWriteAheadLogAreInTheBackup)
{
    // Another program left the file in write-ahead logging, its last rows in the log only.
    Cli(DatabaseFile(), QStringLiteral("PRAGMA journal_mode = WAL;") + OldDatabase(QStringLiteral("0.9.0")));
    // Closing the last connection normally copies the log into the database file and deletes it.
    // This setting prevents that, so "Logged Drug" stays in the log alone.
    Cli(DatabaseFile(), QStringLiteral(".dbconfig no_ckpt_on_close on\ninsert into Drugs values ('2020-01-02 00:00:00', 'DEF', 'Logged Drug');"));
    // Makes sure the log is really there; without it the test would pass with a plain copy of the
    // file.
    ASSERT_TRUE(QFileInfo::exists(DatabaseFile() + QStringLiteral("-wal")));

    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_EQ(OpenInLoop(), 99);
    ASSERT_EQ(Backups().size(), 1);
    const QString backup = QDir(BackupFolder()).filePath(Backups().first());
    // A copy of the database file alone would give "Old Drug" only. The backup must hold both
    // rows, so the log has to be taken in before or during the copy.
    EXPECT_EQ(Cli(backup, QStringLiteral("select Name from Drugs order by Name;")), u"Logged Drug\nOld Drug");
    ExpectSeeded(DatabaseFile());
}

// Damages a file in six ways, from no database at all to one bad page in an otherwise readable
// file. In each case the file must be kept whole as a backup, a seeded one must take its place,
// and the program must go on.
TEST_F(DatabaseLifecycleTest, ADamagedFileIsBackedUpWholeAndReplacedByANewSeededOne)
{
    // A seeded file with enough rows to span many pages.
    QString many = QStringLiteral("begin;") + CurrentDatabase + QStringLiteral("create table Drugs (Name varchar, Info varchar);");
    // The info texts alone make 300 * 200 = 60000 bytes, about 15 pages of 4096, so there are
    // plenty of table pages to cut off or overwrite. One transaction around the inserts spares a
    // commit for each row.
    for (int i = 0; i < 300; ++i) many += QStringLiteral("insert into Drugs values ('Drug %1', '%2');").arg(i).arg(QString(200, u'x'));
    many += QStringLiteral("commit;");

    struct Case {
        const char* Name;
        std::function<void(const QString&)> Make;
    };
    const Case cases[] = {
        {"random bytes",
         [](const QString& f) {
             // The fixed seed gives the same bytes in each run, so a failure can be repeated.
             QRandomGenerator random(13);
             QByteArray bytes(8192, '\0');
             for (char& b : bytes) b = char(random.bounded(256));
             WriteFile(f, bytes);
         }},
        {"a text file", [](const QString& f) { WriteFile(f, "FormatVersion,1.0\nSomething,else\n"); }},
        {"truncated to half",
         [&](const QString& f) {
             Cli(f, many);
             const QByteArray bytes = ReadFile(f);
             // The first page is whole and its header still states the full number of pages, but
             // the second half of them is gone.
             WriteFile(f, bytes.left(bytes.size() / 2));
         }},
        {"truncated inside the first page",
         [&](const QString& f) {
             Cli(f, many);
             // The 100 bytes of the file header survive, so the file still looks like SQLite, but
             // its first page is not complete.
             WriteFile(f, ReadFile(f).left(1000));
         }},
        {"damaged pages after the version table",
         [&](const QString& f) {
             Cli(f, many);
             // Pages are numbered from 1, so offset 2 * 4096 = 8192 is the start of page 3. The
             // first byte of a table page gives its type, and one wrong byte makes the page
             // unreadable.
             QByteArray bytes = ReadFile(f);
             // An impossible page type on every page of the drugs; the version
             // row on page 2 still reads.
             for (qsizetype i = 2 * 4096; i < bytes.size(); i += 4096) bytes[i] = '\x7f';
             WriteFile(f, bytes);
         }},
        {"one table's page of a seeded file overwritten",
         [this](const QString& f) {
             OpenFresh();
             // Closed before the bytes are changed, so that no open connection or cached page
             // stands between the test and the file.
             db().CloseDatabase();
             const int page = Cli(f, QStringLiteral("PRAGMA page_size;")).toInt();
             const int root =
                 Cli(f, QStringLiteral("select rootpage from sqlite_master where name = 'MedicationCombinations';")).toInt();
             ASSERT_GT(page, 0);
             // toInt gives 0 when the tool printed no number. Page 1 holds the file header and the
             // schema, and overwriting it would be a different kind of damage.
             ASSERT_GT(root, 1);
             QByteArray bytes = ReadFile(f);
             // The bad page belongs to MedicationCombinations, while the version, the drugs and
             // the pumps still read. An open that checked only the version would accept this file.
             // Page number root covers the bytes from (root - 1) * page up to root * page: root 5
             // with pages of 4096 is 16384 to 20479.
             QRandomGenerator random(7);
             for (qsizetype i = qsizetype(root - 1) * page; i < qsizetype(root) * page; ++i)
                 bytes[i] = char(random.bounded(256));
             WriteFile(f, bytes);
             // The rest still reads, as the sqlite3 tool shows.
             ASSERT_EQ(Cli(f, QStringLiteral("select AdminValue from AdminParameters; select count(*) from Drugs; "
                                             "select count(*) from Pumps;")),
                       u"1.0.0\n7\n8");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        c.Make(DatabaseFile());
        // Taken after the damage, since the backup has to equal the damaged file and not the one
        // it was made from.
        const QByteArray before = ReadFile(DatabaseFile());
        responder->ThenPress(QStringLiteral("OK"));

        EXPECT_EQ(OpenInLoop(), 99);
        ASSERT_EQ(Backups().size(), 1);
        const QString backup = QDir(BackupFolder()).filePath(Backups().first());
        EXPECT_EQ(ReadFile(backup), before) << "the damaged file is kept whole";
        // The user is told the full path of the backup, unlike with an out-of-date file, whose
        // message only says that there is one.
        EXPECT_EQ(responder->SeenMessages(),
                  QStringList{QStringLiteral("The database file was damaged.  It was backed up to \"%1\" and a new "
                                             "database was created for use.")
                                  .arg(backup)});
        ExpectSeeded(DatabaseFile());
        EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("PRAGMA integrity_check;")), u"ok");
        ASSERT_NE(MainWindow::Existing(), nullptr);
        EXPECT_TRUE(MainWindow::Existing()->isVisible()) << "the sheet needs a window";
        EXPECT_EQ(db().GetRecordCount(QStringLiteral("Pumps")), 8);
        // Damage that could be backed up is no reason to end the program.
        EXPECT_FALSE(app().ShuttingDown());
    }
}

// The table exists but has no AdminKey column, so the query fails instead of finding no row. A
// missing row means out of date and leads to a rebuild; a failed query says nothing about the
// version, so the file must not be replaced.
TEST_F(DatabaseLifecycleTest, AFileWhoseVersionCannotBeReadIsLeftAloneAndEndsTheProgram)
{
    Cli(DatabaseFile(), QStringLiteral("create table AdminParameters (Other varchar);"));
    const QByteArray before = ReadFile(DatabaseFile());
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(OpenInLoop(), 0);
    EXPECT_EQ(responder->SeenMessages(), QStringList{QStringLiteral("Cannot open database file\n"
                                                                    "The database version could not be read (no such "
                                                                    "column: AdminKey).")});
    EXPECT_EQ(ReadFile(DatabaseFile()), before);
    EXPECT_TRUE(Backups().isEmpty());
    // The pattern would also match a journal or a second file made beside the database, so the
    // single name shows that nothing was left behind.
    EXPECT_EQ(QDir(folders->AppDataFolder()).entryList({QStringLiteral("Tavrin Database*")}, QDir::Files),
              QStringList{QStringLiteral("Tavrin Database.rsd")});
    EXPECT_TRUE(app().ShuttingDown());
}

TEST_F(DatabaseLifecycleTest, AFolderInPlaceOfTheFileIsNotOpened)
{
    // Makes a folder at the very path of the database file. The path exists, so creating a new
    // database there is not an option either.
    QDir().mkpath(DatabaseFile());
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(OpenInLoop(), 0);
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("Cannot open database file\nThe file \"%1\" is not an ordinary file.").arg(DatabaseFile())});
    EXPECT_TRUE(QFileInfo(DatabaseFile()).isDir());
}

TEST_F(DatabaseLifecycleTest, AFileLockedByAnotherProgramIsNeitherReplacedNorBackedUpAndIsNamed)
{
    // Out of date and damaged alike: a file another program holds is never touched.
    const std::function<void(const QString&)> files[] = {
        [](const QString& f) { Cli(f, OldDatabase(QStringLiteral("0.9.0"))); },
        [](const QString& f) { Cli(f, CurrentDatabase); },
    };
    // One file is of version 0.9.0 and the other of 1.0.0. Under the lock neither version can be
    // read, so both must end with the same message.
    for (const auto& make : files) {
        TearDown();
        SetUp();
        make(DatabaseFile());
        const QByteArray before = ReadFile(DatabaseFile());
        ForeignLock other;
        // An exclusive lock keeps other connections from reading as well as writing.
        ASSERT_TRUE(other.Take(DatabaseFile(), "BEGIN EXCLUSIVE"));
        // Shortens the wait from its default of 5000 milliseconds: the lock outlasts the open, so
        // the whole timeout is spent in each round.
        db().BusyTimeoutMilliseconds = 100;
        responder->ThenPress(QStringLiteral("Button1"));

        EXPECT_EQ(OpenInLoop(), 0);
        other.Release();
        EXPECT_EQ(responder->SeenMessages(),
                  QStringList{QStringLiteral("Cannot open database file \"%1\": the database is in use by another "
                                             "program.  Close that program, then start Tavrin again.")
                                  .arg(DatabaseFile())});
        // The first file would have been rebuilt if its version had been readable. Being busy must
        // not be mistaken for being out of date.
        EXPECT_EQ(ReadFile(DatabaseFile()), before);
        EXPECT_TRUE(Backups().isEmpty());
        EXPECT_TRUE(app().ShuttingDown());
    }
}

TEST_F(DatabaseLifecycleTest, ALockReleasedWithinTheBusyTimeoutIsWaitedFor)
{
    OpenFresh();
    app().SetDatabaseHelper(std::make_shared<DatabaseHelperClass>(app(), app(), app().Binding()));
    // The test depends on this value: the lock is held for 300 milliseconds, so the wait has to be
    // clearly longer.
    ASSERT_EQ(db().BusyTimeoutMilliseconds, 5000) << "the default wait";
    const QByteArray before = ReadFile(DatabaseFile());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &other), SQLITE_OK);
    // Taken on this thread before the holder starts, so the lock is surely in place when the open
    // begins.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Set before the lock goes: an open that needed the file cannot end
    // before it, however slow the machine.
    std::atomic<bool> releasing = false;
    int released = SQLITE_ERROR;
    std::thread holder([&] {
        // Long enough for the open below to meet the lock, and a small part of the 5000
        // milliseconds it may wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        releasing = true;
        released = sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });

    db().OpenDatabase();
    // Read before the join. After it the flag is true in any case and would prove nothing.
    const bool openedAfterTheRelease = releasing;
    // The join comes before the assertions, since leaving the test with a thread still joinable
    // would end the process. It also makes released, a plain int written by the other thread, fit
    // to be read.
    holder.join();

    EXPECT_EQ(released, SQLITE_OK);
    EXPECT_TRUE(openedAfterTheRelease) << "the open went through the other program's lock";
    ASSERT_TRUE(db().MainDatabase && db().MainDatabase->IsConnected());
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
    EXPECT_TRUE(Backups().isEmpty()) << "a busy file is not out of date";
    EXPECT_EQ(ReadFile(DatabaseFile()), before);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
}

TEST_F(DatabaseLifecycleTest, AFileThatCannotBeCreatedEndsTheProgram)
{
    // A file where the application-data folder should be.
    const QString blocker = QDir(folders->DataHome()).filePath(QStringLiteral("blocker"));
    // A path that leads through an ordinary file can be neither opened nor created, which gives
    // the system error "Not a directory" expected below.
    WriteFile(blocker, "x");
    app().SetAppDataFolder(QDir(blocker).filePath(QStringLiteral("data")));
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(OpenInLoop(), 0);
    // And why: the system's word for a file inside a file.
    EXPECT_EQ(responder->SeenMessages().join(u'|').toStdString(),
              "Cannot create database file\nThe database file or its journal could not be opened (Not a directory).");
}

// Fails as asked; everything else is the real helper.
class FaultyFilesHelper : public DatabaseHelperClass {
public:
    using DatabaseHelperClass::DatabaseHelperClass;
    // Replaces the copy when set; empty means the real one. Its result is what the copy claims, so
    // a test can return true after writing a bad file.
    std::function<bool(const QString&, const QString&)> Copy;
    // Replaces the deletion when set. An empty lambda is a deletion that reports nothing and
    // leaves the file in place.
    std::function<void(const QString&)> Delete;
    int Deletes = 0;

protected:
    // Called with the database file and the path of the backup to be written. The comparison of
    // the two files lies outside this step, so it also judges what Copy wrote.
    bool WriteBackupCopy(const QString& source, const QString& destination) override
    {
        return Copy ? Copy(source, destination) : DatabaseHelperClass::WriteBackupCopy(source, destination);
    }
    void DeleteDatabaseFile(const QString& path) override
    {
        // Counts attempts and not successes, so a deletion that has no effect is counted too.
        ++Deletes;
        if (Delete) Delete(path);
        else DatabaseHelperClass::DeleteDatabaseFile(path);
    }
};

// Runs each way for a backup to fail with both an out-of-date and a damaged file. The program must
// end with the reason, without one attempt at a deletion and with the file unchanged.
TEST_F(DatabaseLifecycleTest, AnOutOfDateFileIsNeverDeletedWithoutAVerifiedBackup)
{
    struct Case {
        const char* Name;
        bool BackupFolderIsAFile;
        std::function<bool(const QString&, const QString&)> Copy;
        // Why, on the message's second line; %1 is the backup folder.
        QString Reason;
    };
    const QString differs = QStringLiteral("The copy did not read back the same as the file.");
    const Case cases[] = {
        {"the backup folder is a file", true, nullptr, QStringLiteral("\"%1\" is not a folder.")},
        {"the copy fails", false, [](const QString&, const QString&) { return false; },
         QStringLiteral("The copy could not be written.")},
        {"the copy is short",
         false,
         [](const QString& source, const QString& destination) {
             // One byte short, yet reported as written: the result of the copy alone is not
             // enough, and the backup has to be read back.
             WriteFile(destination, ReadFile(source).chopped(1));
             return true;
         },
         differs},
        {"the copy differs",
         false,
         [](const QString& source, const QString& destination) {
             QByteArray bytes = ReadFile(source);
             // Flips the lowest bit of the middle byte. The length stays the same, so only a
             // comparison of the contents can find it.
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
             WriteFile(destination, bytes);
             return true;
         },
         differs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An out-of-date file and a damaged one alike.
        for (const bool damaged : {false, true}) {
            TearDown();
            SetUp();
            // Put in place after SetUp, which brings a helper of its own, and before the open.
            auto helper = std::make_shared<FaultyFilesHelper>(app(), app(), app().Binding());
            helper->Copy = c.Copy;
            app().SetDatabaseHelper(helper);
            // 4096 equal bytes carry no SQLite header, so the file counts as damaged.
            if (damaged) WriteFile(DatabaseFile(), QByteArray(4096, '\x5a'));
            else Cli(DatabaseFile(), OldDatabase(QStringLiteral("0.9.0")));
            // The first line depends on the kind of file, and the second is the reason of the
            // case. The folder is put in with replace because only one reason has a place for it,
            // and QString::arg warns when there is none.
            const QString message = (damaged
                ? QStringLiteral("The database file \"%1\" is damaged and could not be backed up.  It was left as it "
                                 "is.").arg(DatabaseFile())
                : QStringLiteral("Database structure is out of date, but the old database file could not be backed "
                                 "up.  It was left as it is.")) + u'\n' + QString(c.Reason).replace(QStringLiteral("%1"), BackupFolder());
            // An ordinary file under the folder's name keeps the folder from being made.
            if (c.BackupFolderIsAFile) WriteFile(BackupFolder(), "x");
            const QByteArray before = ReadFile(DatabaseFile());
            responder->ThenPress(QStringLiteral("Button1"));

            EXPECT_EQ(OpenInLoop(), 0);
            EXPECT_EQ(responder->SeenMessages(), QStringList{message});
            EXPECT_EQ(ReadFile(DatabaseFile()), before);
            EXPECT_EQ(helper->Deletes, 0);
            // Where the backup folder is a file there is no folder to list, so the check applies
            // to the other cases.
            if (!c.BackupFolderIsAFile) {
                EXPECT_TRUE(Backups().isEmpty()) << "a bad copy is not left as a backup";
            }
        }
    }
}

// After a rebuild the program opens the file again. If the old one were still there, it would be
// found out of date once more, backed up once more, and so on without end.
TEST_F(DatabaseLifecycleTest, AnOldFileThatCannotBeDeletedEndsTheOpenInsteadOfLooping)
{
    auto helper = std::make_shared<FaultyFilesHelper>(app(), app(), app().Binding());
    helper->Delete = [](const QString&) {};
    app().SetDatabaseHelper(helper);
    Cli(DatabaseFile(), OldDatabase(QStringLiteral("0.9.0")));
    const QByteArray old = ReadFile(DatabaseFile());
    responder->ThenPress(QStringLiteral("Button1"));

    EXPECT_EQ(OpenInLoop(), 0);
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("The old database file could not be deleted, so no new database was "
                                         "created.  A copy of it is in \"Database Backups\".")});
    // A single attempt and a single backup show that the open gave up after the first round.
    EXPECT_EQ(helper->Deletes, 1);
    EXPECT_EQ(Backups().size(), 1);
    EXPECT_EQ(ReadFile(DatabaseFile()), old);
}

// Both opens use the same helper, which rebuilds once. The second time an old file is found it is
// left in place and the program ends, since another rebuild might be undone in the same way.
TEST_F(DatabaseLifecycleTest, OneRebuildPerRun)
{
    Cli(DatabaseFile(), OldDatabase(QStringLiteral("0.9.0")));
    const QByteArray old = ReadFile(DatabaseFile());
    responder->ThenPress(QStringLiteral("OK"));
    EXPECT_EQ(OpenInLoop(), 99);

    // The old file is back (restored by some other program) at the next open.
    db().CloseDatabase();
    // The same bytes as before the first rebuild, so the file is out of date again.
    WriteFile(DatabaseFile(), old);
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(OpenInLoop(), 0);
    // The list also holds the message of the first rebuild, so the new one is the last.
    EXPECT_EQ(responder->SeenMessages().last(),
              QStringLiteral("The out-of-date database file could not be replaced by a new one.  It was left as it "
                             "is, and a copy of it is in \"Database Backups\"."));
    // The second open makes no backup; the copy its message mentions is the one from the first
    // rebuild.
    EXPECT_EQ(Backups().size(), 1);
    EXPECT_EQ(ReadFile(DatabaseFile()), old);
}

TEST_F(DatabaseLifecycleTest, ResettingTheDatabaseBacksItUpFirstAndKeepsItWhenItCannot)
{
    OpenFresh();
    db().SQLExecute(QStringLiteral("delete from Drugs"));
    // Commits before the reset, because no backup is made while writes are pending.
    db().TransactionCommit();
    const QByteArray emptied = ReadFile(DatabaseFile());

    db().DeleteAndCreateNewDatabase();
    ASSERT_EQ(Backups().size(), 1);
    // The backup has no drugs and the new file has seven again, so the copy was taken before the
    // replacement.
    EXPECT_EQ(ReadFile(QDir(BackupFolder()).filePath(Backups().first())), emptied);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
    EXPECT_TRUE(responder->SeenWindows().isEmpty());

    // No backup folder: the file stays, and the user is told.
    db().SQLExecute(QStringLiteral("delete from Pumps"));
    db().TransactionCommit();
    // The first reset left a real backup folder, which has to go before a file can take its name.
    QDir(BackupFolder()).removeRecursively();
    WriteFile(BackupFolder(), "x");
    db().DeleteAndCreateNewDatabase();
    // A replaced file would have 8 pumps again. The 0 shows that the old file is still in use, and
    // that its connection works after the failed reset.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Pumps")), 0) << "the old file is still the open one";
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
    const QStringList shown = ShownMessageWindows();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Error. The database file could not be backed up, so it was not replaced.\n"
                                                "\"%1\" is not a folder.").arg(BackupFolder())});
}

// The clock of the test stands still, so seconds and ticks are the same for both copies and their
// names would collide. The second copy must get a name of its own and leave the first one as it
// is.
TEST_F(DatabaseLifecycleTest, TwoBackupsWithinOneTickGetTwoNamesAndBothHoldTheFile)
{
    OpenFresh();
    ASSERT_TRUE(db().CopyDatabaseFile());
    const QString first = db().LastBackupPath();
    ASSERT_TRUE(db().CopyDatabaseFile());
    const QString second = db().LastBackupPath();
    EXPECT_NE(first, second);
    EXPECT_EQ(Backups().size(), 2);
    EXPECT_EQ(ReadFile(first), ReadFile(DatabaseFile()));
    EXPECT_EQ(ReadFile(second), ReadFile(DatabaseFile()));
    // The second name is the first with a dash and an addition before ".rsd". completeBaseName
    // drops the ".rsd", section keeps what stands before the dash, and adding ".rsd" must give the
    // first name again.
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("%1.rsd").arg(QFileInfo(second).completeBaseName().section(u'-', 0, 0)));

    // One tick later the count is 12346, so the plain name is free again and needs no addition.
    clock->TickCount += 1;
    ASSERT_TRUE(db().CopyDatabaseFile());
    EXPECT_EQ(Backups().size(), 3);
    EXPECT_TRUE(db().LastBackupPath().endsWith(u".12346.rsd"));

    // A copy taken while writes wait for their commit could hold half of them.
    db().SQLExecute(QStringLiteral("delete from Drugs"));
    // The delete above has begun a transaction, so the copy is refused and no file is added.
    EXPECT_FALSE(db().CopyDatabaseFile());
    EXPECT_EQ(Backups().size(), 3);
    // Ends the transaction and brings the drugs back, which the count of 7 at the end relies on.
    db().TransactionRollback();
    EXPECT_TRUE(db().CopyDatabaseFile());
    EXPECT_EQ(Backups().size(), 4);

    QDir(BackupFolder()).removeRecursively();
    // Without its folder the copy fails, but a failed backup must not cost the program its
    // connection.
    EXPECT_FALSE(db().CopyDatabaseFile());
    EXPECT_TRUE(db().MainDatabase->IsConnected());
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7) << "the database stays open";
}

// Goes through the program's whole start-up four times: with no file, with one that cannot be
// opened, with a damaged one and with an old one. The fixture is rebuilt between them, so that
// each start finds only what was put in place for it.
TEST_F(DatabaseLifecycleTest, StartUpOpensTheDatabaseAfterTheSettingsAndStopsWhenItCannot)
{
    // Lets go of the data the fixture has set up, so that the start has to bring up the database
    // and hash helpers asked for below.
    app().ReleaseData();
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    EXPECT_EQ(app().DatabaseHelper()->GetRecordCount(QStringLiteral("Pumps")), 8);
    EXPECT_NE(app().HashHelper(), nullptr);

    TearDown();
    SetUp();
    app().ReleaseData();
    QDir().mkpath(DatabaseFile());
    // No agreement is queued: a start that went past the database would meet a window without an
    // answer.
    responder->ThenPress(QStringLiteral("Button1"));
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(started) << "start-up stops at the database";
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{QStringLiteral("Cannot open database file\nThe file \"%1\" is not an ordinary file.").arg(DatabaseFile())});
    EXPECT_TRUE(QFileInfo(DatabaseFile()).isDir());

    // A damaged file is set aside, and start-up goes on to the agreement.
    TearDown();
    SetUp();
    app().ReleaseData();
    WriteFile(DatabaseFile(), "garbage");
    // Answers are used in the order in which the windows appear: first the sheet about the
    // database, then the license agreement.
    responder->ThenPress(QStringLiteral("OK"));
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    ASSERT_EQ(Backups().size(), 1);
    const QString backup = QDir(BackupFolder()).filePath(Backups().first());
    EXPECT_EQ(ReadFile(backup), "garbage");
    // The sheet about the database comes before the agreement, so its text is the first message.
    EXPECT_EQ(responder->SeenMessages().first(),
              QStringLiteral("The database file was damaged.  It was backed up to \"%1\" and a new database was "
                             "created for use.").arg(backup));
    EXPECT_EQ(app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")), 7);

    TearDown();
    SetUp();
    app().ReleaseData();
    Cli(DatabaseFile(), OldDatabase(QStringLiteral("0.1")));
    responder->ThenPress(QStringLiteral("OK"));
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    EXPECT_TRUE(started);
    // Exactly two windows, the sheet first and the agreement second. This fixes the order: the
    // database is rebuilt before the user is asked to agree.
    ASSERT_EQ(responder->SeenWindows().size(), 2);
    EXPECT_EQ(responder->SeenMessages().first(), QStringLiteral("Database structure (0.1) ") + OutOfDateTail);
    EXPECT_EQ(responder->SeenWindows()[1].Title, u"End User License Agreement");
    EXPECT_EQ(Backups().size(), 1);
}

}  // namespace
