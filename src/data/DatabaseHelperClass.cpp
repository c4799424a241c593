#include "data/DatabaseHelperClass.h"

#include "base/AppConstants.h"
#include "data/AppEnvironment.h"
#include "data/ControlBinding.h"
#include "data/DatabaseReports.h"
#include "data/FamilyApplicationConstants.h"
#include "base/NumberText.h"
#include "base/UniqueIDs.h"
#include "data/DatabaseFailure.h"
#include "base/DatabaseSchema.h"
#include "base/FieldValue.h"
#include "data/HashHelperClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

const QString BackupFolderName = QStringLiteral("Database Backups");
const QString CannotOpenMessage = QStringLiteral("Cannot open database file");
const QString CannotCreateMessage = QStringLiteral("Cannot create database file");
// The record tables whose rows the menus need counted.
const QString CountedTables[] = {QStringLiteral("MedicationCombinations"), QStringLiteral("Drugs"), QStringLiteral("Pumps")};

struct SeedDrug {
    const char* Name;
    double MaximumConcentration, MaximumDose, StartingDose, CommerciallyAvailable;
};

const SeedDrug SeedDrugs[] = {
    {"Morphine", 20.0, 15.0, 0.25, 20.0},  {"Hydromorphone", 15.0, 10.0, 0.25, 10.0},
    {"Ziconitide", 0.1, 0.0192, 0.0012, 0.1}, {"Fentanyl", 10.0, 1.0, 0.037, 0.05},
    {"Sufentanil", 5.0, 1.0, 0.015, 0.05},  {"Bupivacaine", 30.0, 10.0, 2.0, 7.5},
    {"Clonidine", 1.0, 0.3, 0.05, 0.5},
};

struct SeedPump {
    const char* Name;
    const char* Info;
    const char* Manufacturer;
    const char* Model;
    const char* Lifespan;
    int HasPTM;
    double InfusionRate;
    int ReservoirVolume;
};

const char* const SynchromedInfo = "Battery powered, electronically controlled flow metering system";
const char* const Codman3000Info =
    "Chemical propellent with mechanical flow metering system, fixed rate, no battery required, MRI compatible";
const char* const MedstreamInfo = "Chemical propellent, ceramic actuator, MRI compatible";
const char* const PrometraInfo =
    "Chemical propellant with electronically-controlled flow metering system. Not currently available in the US";

const SeedPump SeedPumps[] = {
    {"Synchromed II", SynchromedInfo, "Medtronic", "20 ml reservoir", "4-7 years", 1, 0.048, 20},
    {"Synchromed II", SynchromedInfo, "Medtronic", "40 ml reservoir", "4-7 years", 1, 0.048, 40},
    {"Codman 3000", Codman3000Info, "Johnson and Johnson", "16 ml reservoir", "Indefinite", 0, 1.3, 16},
    {"Codman 3000", Codman3000Info, "Johnson and Johnson", "30 ml reservoir", "Indefinite", 0, 1.7, 30},
    {"Codman 3000", Codman3000Info, "Johnson and Johnson", "50 ml reservoir", "Indefinite", 0, 3.4, 50},
    {"Codman Medstream", MedstreamInfo, "Johnson and Johnson", "20 ml reservoir", "8 years", 0, 0.1, 20},
    {"Codman Medstream", MedstreamInfo, "Johnson and Johnson", "40 ml reservoir", "8 years", 0, 0.1, 40},
    {"Prometra", PrometraInfo, "Flowonics ", "20 ml reservoir", "10 years", 0, 0.017, 20},
};

// A text value between single quotes, its own quotes doubled.
QString Quoted(const QString& text)
{
    return AppConstants::singleQuote + DatabaseHelperClass::EscapeForDatabaseString(text) + AppConstants::singleQuote;
}

QString Quoted(const char* text)
{
    return Quoted(QString::fromUtf8(text));
}

bool SameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
    if (a.size() != b.size()) return false;
    constexpr qint64 chunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray left = a.read(chunk);
        if (left.isEmpty() || left != b.read(left.size())) return false;
    }
    return b.atEnd();
}

// A file's bytes, or a folder's names, on the disk.
bool Sync(const QString& path, int openFlags)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | openFlags);
    if (handle < 0) return false;
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

bool SyncFolder(const QString& folder)
{
    return Sync(folder, O_DIRECTORY);
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Gives the file its name unless a file has that name already.
bool PutInPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: the name was free a moment
    // ago, and the data folder has one user, one copy of the program.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

}  // namespace

// ---------------------------------------------------------------- files

QString DatabaseHelperClass::EscapeForDatabaseString(const QString& text)
{
    QString escaped = text;
    return escaped.replace(AppConstants::singleQuote, AppConstants::singleQuote + AppConstants::singleQuote);
}

QString DatabaseHelperClass::DatabaseFilePath() const
{
    return QDir(environment_->DataFolder()).filePath(environment_->DatabaseName());
}

QString DatabaseHelperClass::BackupFolderPath() const
{
    return QDir(environment_->DataFolder()).filePath(BackupFolderName);
}

SQLiteDatabase& DatabaseHelperClass::Connection()
{
    if (!MainDatabase) throw std::logic_error("the database has not been opened");
    return *MainDatabase;
}

void DatabaseHelperClass::Fatal(const QString& message)
{
    fatalShown_ = true;
    // While start-up opens the file, the first such error is handed back to it.
    if (!deferFatal_) reports_->FatalDatabaseError(message);
    else if (pendingFatal_.isEmpty()) pendingFatal_ = message;
}

void DatabaseHelperClass::OpenDatabase()
{
    const QString fatal = OpenDatabaseOrTellWhyNot();
    if (!fatal.isEmpty()) reports_->FatalDatabaseError(fatal);
}

QString DatabaseHelperClass::OpenDatabaseOrTellWhyNot()
{
    pendingFatal_.clear();
    deferFatal_ = true;
    const auto resume = qScopeGuard([this] { deferFatal_ = false; });
    OpenDatabaseFile();
    return pendingFatal_;
}

void DatabaseHelperClass::OpenDatabaseFile()
{
    fatalShown_ = false;
    keptCounts_.clear();
    countsBehind_ = false;
    lockWait_->SetMilliseconds(BusyTimeoutMilliseconds);
    const QString file = DatabaseFilePath();
    MainDatabase = std::make_shared<SQLiteDatabase>(file);
    // The user's alone, as the whole data folder is.
    if (!QFileInfo::exists(BackupFolderPath()))
        QDir().mkdir(BackupFolderPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (!Exists(file)) {
        if (MakeNewDatabaseFile()) RecountRows();
        return;
    }
    if (!MainDatabase->Connect(lockWait_)) {
        if (IsBusy()) Fatal(InUseMessage(file));
        else DisplayDatabaseError(false, CannotOpenMessage, true);
        return;
    }
    QString stored;
    QString message;
    // Shown when the file cannot be backed up, so it is left as it is.
    QString noBackup = QStringLiteral("Database structure is out of date, but the old database file could not be "
                                      "backed up.  It was left as it is.");
    bool damaged = false;
    switch (CheckVersion(stored)) {
    case Version::Current:
        RecountRows();
        return;
    case Version::Busy:
        // Another program's file is never taken for a damaged or an old one.
        Fatal(InUseMessage(file));
        return;
    case Version::Unreadable:
        DisplayDatabaseError(false, CannotOpenMessage, true);
        return;
    case Version::Damaged:
        // Nothing the connection would write to it can be trusted: the
        // backup is of the file's bytes as they are.
        CloseDatabase();
        damaged = true;
        noBackup = QStringLiteral("The database file \"%1\" is damaged and could not be backed up.  "
                                  "It was left as it is.").arg(QDir::toNativeSeparators(file));
        break;
    case Version::TableMissing:
        message = QStringLiteral("Database structure is out of date.  AdminParameters table missing.  "
                                 "The old database file was backed up and a new empty database was created for use.");
        break;
    case Version::Differs:
        message = QStringLiteral("Database structure (") + stored
            + QStringLiteral(") is out of date.  The old database file was backed up and a new empty database was "
                             "created for use.");
        break;
    }
    if (rebuilt_) {
        Fatal(damaged ? QStringLiteral("The damaged database file \"%1\" could not be replaced by a new one.  It was "
                                       "left as it is.").arg(QDir::toNativeSeparators(file))
                      : QStringLiteral("The out-of-date database file could not be replaced by a new one.  "
                                       "It was left as it is, and a copy of it is in \"Database Backups\"."));
        return;
    }
    if (!CopyDatabaseFile()) {
        Fatal(noBackup);
        return;
    }
    if (damaged) {
        message = QStringLiteral("The database file was damaged.  It was backed up to \"%1\" and a new database was "
                                 "created for use.").arg(QDir::toNativeSeparators(lastBackup_));
    }
    rebuilt_ = true;
    if (!ReplaceDatabaseFile() || fatalShown_) return;

    reports_->DatabaseRebuilt(message);
}

bool DatabaseHelperClass::IsBusy() const
{
    if (!MainDatabase || !MainDatabase->Error()) return false;
    const int code = MainDatabase->ErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString DatabaseHelperClass::InUseMessage(const QString& file)
{
    return QStringLiteral("Cannot open database file \"%1\": the database is in use by another program.  "
                          "Close that program, then start Tavrin again.")
        .arg(QDir::toNativeSeparators(file));
}

DatabaseHelperClass::Version DatabaseHelperClass::CheckVersion(QString& stored)
{
    // A damaged file is found here rather than by the first save.
    const auto check = SQLSelect(QStringLiteral("PRAGMA quick_check"));
    if (!check) return IsBusy() ? Version::Busy : Version::Damaged;
    if (check->AtEnd() || FieldValue::Text(check->IdxField(1)) != u"ok") return Version::Damaged;

    const auto tables = SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                 "AND name = 'AdminParameters' COLLATE NOCASE"));
    if (!tables || tables->AtEnd()) return IsBusy() ? Version::Busy : Version::Unreadable;
    if (FieldValue::Integer(tables->IdxField(1)) == 0) return Version::TableMissing;

    const auto version = SQLSelect(QStringLiteral("select * from AdminParameters where AdminKey = ?"),
                                   {QStringLiteral("Database Version")});
    if (!version) return IsBusy() ? Version::Busy : Version::Unreadable;
    // A table without the version row counts as another version.
    stored = version->AtEnd() ? QString() : FieldValue::Text(version->IdxField(2));
    return stored == FamilyApplicationConstants::CurrentDatabaseVersionString() ? Version::Current : Version::Differs;
}

bool DatabaseHelperClass::MakeNewDatabaseFile()
{
    const QString file = DatabaseFilePath();
    // Until it is whole the new file has another name, so no start finds it
    // half-made; one a stopped start left is nothing of the user's.
    const QString aside = file + QStringLiteral(".new");
    auto removeAside = [&aside] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) AppConstants::DeleteAnything(aside + QLatin1String(suffix));
    };
    removeAside();
    MainDatabase = std::make_shared<SQLiteDatabase>(aside);
    seedFailed_ = false;
    seedFailure_.clear();
    bool made = CreateDatabaseFile();
    if (made) {
        InitialFillTestDatabase();
        // A failing disk ends the whole transaction, the tables with it: an
        // empty file is no database.
        if (!MainDatabase->InTransaction()) {
            Fatal(AppConstants::WithReason(CannotCreateMessage, seedFailure_));
            made = false;
        }
    }
    if (made) {
        TransactionCommit();
        if (GetDatabaseError()) {
            Fatal(AppConstants::WithReason(CannotCreateMessage, DatabaseFailure::RollBack(*this)));
            made = false;
        }
    }
    CloseDatabase();
    // On the disk before it takes the file's name, and the name too.
    if (made && !(Sync(aside, 0) && PutInPlace(aside, file) && SyncFolder(QFileInfo(file).path()))) {
        Fatal(AppConstants::WithReason(CannotCreateMessage, QString::fromLocal8Bit(std::strerror(errno))));
        made = false;
    }
    if (!made) {
        removeAside();
        return false;
    }

    MainDatabase = std::make_shared<SQLiteDatabase>(file);
    if (!MainDatabase->Connect(lockWait_)) {
        DisplayDatabaseError(false, CannotOpenMessage, true);
        return false;
    }
    if (seedFailed_) {
        // The file keeps its tables; the libraries start empty, and the user is told.
        DisplayDatabaseError(false, AppConstants::WithReason(QStringLiteral("Error in inserting the shipped drugs and "
                                                                            "pumps.  The drug and pump libraries are "
                                                                            "empty."),
                                                             seedFailure_),
                             false);
    }
    return true;
}

bool DatabaseHelperClass::CreateDatabaseFile()
{
    SQLiteDatabase& db = Connection();
    if (!db.CreateDatabaseFile(lockWait_) || !db.KeepJournalInMemory()) {
        Fatal(AppConstants::WithReason(CannotCreateMessage, DatabaseFailure::Reason(*this)));
        return false;
    }
    // Nothing is committed here: the caller commits the tables, the version
    // row and the shipped rows together.
    const std::pair<QString, QString> tables[] = {
        {DatabaseSchema::AdminParametersStatement(), QStringLiteral("Error creating AdminParameters table")},
        {DatabaseSchema::DrugsStatement(), QStringLiteral("Error creating Drugs table")},
        {DatabaseSchema::MedicationCombinationsStatement(), QStringLiteral("Error creating MedicationCombinations table")},
        {DatabaseSchema::PumpsStatement(), QStringLiteral("Error creating Pumps table")},
    };
    for (const auto& [statement, message] : tables) {
        SQLExecute(statement);
        if (GetDatabaseError()) {
            Fatal(AppConstants::WithReason(message, DatabaseFailure::RollBack(*this)));
            return false;
        }
    }

    DatabaseRecord version;
    version.Column(QStringLiteral("AdminKey"), QStringLiteral("Database Version"));
    version.Column(QStringLiteral("AdminValue"), FamilyApplicationConstants::CurrentDatabaseVersionString());
    InsertRecord(QStringLiteral("AdminParameters"), version);
    if (GetDatabaseError()) {
        Fatal(AppConstants::WithReason(QStringLiteral("Error in inserting record in AdminParameters table"),
                                       DatabaseFailure::RollBack(*this)));
        return false;
    }
    return true;
}

void DatabaseHelperClass::InitialFillTestDatabase()
{
    // The fifteen rows stand or fall together; the tables before them stay.
    const QString savepoint = QStringLiteral("ShippedRows");
    SQLExecute(QStringLiteral("SAVEPOINT ") + savepoint);
    bool stored = !GetDatabaseError();
    auto write = [this, &stored](const QString& id, const QString& statement) {
        // No row is stored without its identifier.
        if (!stored || id.isEmpty()) {
            stored = false;
            return;
        }
        SQLExecute(statement);
        stored = !GetDatabaseError();
        if (!stored) seedFailure_ = DatabaseFailure::Reason(*this);
    };
    const QString comma = QStringLiteral(",");
    for (const SeedDrug& drug : SeedDrugs) {
        if (!stored) break;
        const QString id = GetUniqueIDForTable(QStringLiteral("Drugs"), QStringLiteral("DrugID"), environment_->HardwareAddress());
        const QString values = Quoted(AppConstants::SQLDateTimeString(environment_->Clock())) + comma + Quoted(id) + comma
            + Quoted(drug.Name) + comma + NumberText::FromDouble(drug.MaximumConcentration) + comma
            + NumberText::FromDouble(drug.MaximumDose) + comma + NumberText::FromDouble(drug.StartingDose) + comma
            + NumberText::FromDouble(drug.CommerciallyAvailable);
        write(id, QStringLiteral("insert into Drugs (DateTime, DrugID, Name, MaximumConcentration, MaximumDose, "
                                 "StartingDose, CommerciallyAvailable) values (")
                      + values + u')');
    }
    for (const SeedPump& pump : SeedPumps) {
        if (!stored) break;
        const QString id = GetUniqueIDForTable(QStringLiteral("Pumps"), QStringLiteral("PumpID"), environment_->HardwareAddress());
        const QString values = Quoted(AppConstants::SQLDateTimeString(environment_->Clock())) + comma + Quoted(id) + comma
            + Quoted(pump.Name) + comma + Quoted(pump.Info) + comma + Quoted(pump.Manufacturer) + comma
            + Quoted(pump.Model) + comma + Quoted("") + comma + Quoted(pump.Lifespan) + comma
            + QString::number(pump.HasPTM) + comma + NumberText::FromDouble(pump.InfusionRate) + comma
            + QString::number(pump.ReservoirVolume);
        write(id, QStringLiteral("insert into Pumps (DateTime, PumpID, Name, Info, Manufacturer, Model, Version, "
                                 "Lifespan, HasPTM, InfusionRate, ReservoirVolume) values (")
                      + values + u')');
    }
    if (!stored) SQLExecute(QStringLiteral("ROLLBACK TO ") + savepoint);
    SQLExecute(QStringLiteral("RELEASE ") + savepoint);
    seedFailed_ = !stored;
}

bool DatabaseHelperClass::RemoveUnfinishedRecords(const QList<QPair<QString, QString>>& placeholders)
{
    if (!MainDatabase || !MainDatabase->IsConnected()) return false;
    for (const auto& [table, name] : placeholders) {
        // Compared ignoring letter case, as every placeholder is.
        SQLExecute(QStringLiteral("DELETE FROM ") + SQLiteDatabase::QuoteIdentifier(table)
                       + QStringLiteral(" WHERE Name = ? COLLATE NOCASE"),
                   {name});
        if (GetDatabaseError()) {
            TransactionRollback();
            return false;
        }
    }
    return CommitOrRollBack();
}

void DatabaseHelperClass::CloseDatabase()
{
    if (MainDatabase) MainDatabase->Close();
    keptCounts_.clear();
    countsBehind_ = false;
}

std::int32_t DatabaseHelperClass::NumberOfTables()
{
    const auto tables = Connection().TableSchema();
    if (!tables) return 0;
    std::int32_t count = 0;
    for (; !tables->AtEnd(); tables->MoveNext()) ++count;
    return count;
}

bool DatabaseHelperClass::CopyDatabaseFile()
{
    const QString folder = BackupFolderPath();
    if (!QFileInfo(folder).isDir()) return false;
    const QString source = MainDatabase ? MainDatabase->DatabaseFile() : DatabaseFilePath();

    // Nothing may change the file while it is copied, and rows still in a
    // write-ahead log would be in no copy of the file.
    const bool connected = MainDatabase && MainDatabase->IsConnected();
    if (connected && !MainDatabase->LeaveWriteAheadLog()) return false;
    if (connected && !MainDatabase->BeginRead()) return false;

    // Two backups within one tick would have the same name; the second
    // takes a number instead of overwriting the first.
    const QString stem = QStringLiteral("Database") + UniqueIDs::WithTicks(environment_->Clock());
    QString destination;
    for (int n = 1; n < 10000; ++n) {
        const QString name = stem + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".rsd");
        destination = QDir(folder).filePath(name);
        if (!Exists(destination)) break;
    }
    bool copied = !Exists(destination) && WriteBackupCopy(source, destination);
    if (copied && !SameContent(source, destination)) {
        QFile::remove(destination);
        copied = false;
    }
    if (connected) MainDatabase->EndRead();
    if (copied) lastBackup_ = destination;
    return copied;
}

bool DatabaseHelperClass::WriteBackupCopy(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    bool written = true;
    while (written && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // On the disk before the original may be deleted.
    written = written && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    written = written && out.error() == QFileDevice::NoError && SyncFolder(QFileInfo(destination).path());
    if (!written) out.remove();
    return written;
}

void DatabaseHelperClass::DeleteAndCreateNewDatabase()
{
    ReplaceDatabaseFile();
}

bool DatabaseHelperClass::ReplaceDatabaseFile()
{
    const QString file = MainDatabase ? MainDatabase->DatabaseFile() : DatabaseFilePath();
    // The file goes only when a verified copy of it exists.
    const bool backedUp = !lastBackup_.isEmpty() && SameContent(file, lastBackup_);
    if (Exists(file) && !backedUp && !CopyDatabaseFile()) {
        DisplayDatabaseError(false, QStringLiteral("Error. The database file could not be backed up, so it was not "
                                                   "replaced."),
                             false);
        return false;
    }
    CloseDatabase();
    DeleteDatabaseFile(file);
    if (Exists(file)) {
        Fatal(QStringLiteral("The old database file could not be deleted, so no new database was created.  "
                             "A copy of it is in \"Database Backups\"."));
        return false;
    }
    OpenDatabaseFile();
    return !fatalShown_;
}

void DatabaseHelperClass::DeleteDatabaseFile(const QString& path)
{
    AppConstants::DeleteAnything(path);
    // What SQLite may keep beside the file belongs to the old file only.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) AppConstants::DeleteAnything(path + QLatin1String(suffix));
}

// ---------------------------------------------------------------- statements

std::int32_t DatabaseHelperClass::GetRecordCount(const QString& table)
{
    // Asked before every menu opens, also before the database is open.
    if (!MainDatabase || !MainDatabase->IsConnected()) return -1;
    const auto rows = SQLSelect(QStringLiteral("SELECT count(*) from ") + SQLiteDatabase::QuoteIdentifier(table));
    if (GetDatabaseError() || !rows || rows->AtEnd()) return -1;
    return FieldValue::Integer(rows->IdxField(1));
}

std::optional<bool> DatabaseHelperClass::TableValueExists(const QString& value, const QString& table,
                                                          const QString& column)
{
    const auto rows = SQLSelect(QStringLiteral("SELECT 1 from ") + SQLiteDatabase::QuoteIdentifier(table)
                                    + QStringLiteral(" where ") + SQLiteDatabase::QuoteIdentifier(column)
                                    + QStringLiteral(" = ? LIMIT 1"),
                                {value});
    if (!rows) return std::nullopt;
    return !rows->AtEnd();
}

void DatabaseHelperClass::DisplayDatabaseError(bool rollBack, const QString& message, bool fatal)
{
    if (rollBack) TransactionRollback();
    if (fatal) Fatal(message);
    else reports_->DatabaseNotice(message);
}

bool DatabaseHelperClass::GetDatabaseError()
{
    return Connection().Error();
}

void DatabaseHelperClass::TransactionCommit()
{
    SQLiteDatabase& db = Connection();
    // Counted inside the transaction, which holds the file: no wait, and
    // exactly what the commit stores.
    const bool wrote = db.Writing();
    const QHash<QString, std::int32_t> counted = wrote ? CountRows() : QHash<QString, std::int32_t>();
    db.Commit();
    if (db.Error() || db.InTransaction()) return;
    if (wrote) keptCounts_ = counted;
    else if (countsBehind_) RecountRows();
    countsBehind_ = false;
}

void DatabaseHelperClass::TransactionRollback()
{
    SQLiteDatabase& db = Connection();
    db.Rollback();
    // What an earlier COMMIT of the same text stored stays.
    if (countsBehind_ && !db.InTransaction()) {
        RecountRows();
        countsBehind_ = false;
    }
}

std::int32_t DatabaseHelperClass::KeptRecordCount(const QString& table) const
{
    if (!MainDatabase || !MainDatabase->IsConnected()) return -1;
    for (auto kept = keptCounts_.cbegin(); kept != keptCounts_.cend(); ++kept) {
        if (kept.key().compare(table, Qt::CaseInsensitive) == 0) return kept.value();
    }
    return -1;
}

QHash<QString, std::int32_t> DatabaseHelperClass::CountRows()
{
    QHash<QString, std::int32_t> counts;
    for (const QString& table : CountedTables) {
        const std::int64_t rows = Connection().RowCount(table);
        counts.insert(table, rows < 0 || rows > INT32_MAX ? -1 : std::int32_t(rows));
    }
    return counts;
}

void DatabaseHelperClass::RecountRows()
{
    keptCounts_ = CountRows();
}

void DatabaseHelperClass::AfterStatement(std::uint64_t commitsBefore)
{
    if (!MainDatabase || MainDatabase->CommitsBegun() == commitsBefore) return;
    if (MainDatabase->InTransaction()) countsBehind_ = true;
    else RecountRows();
}

bool DatabaseHelperClass::CommitOrRollBack(QString* reason)
{
    if (!GetDatabaseError()) TransactionCommit();
    if (!GetDatabaseError()) return true;
    // Read before the rollback, which sets the error anew.
    const QString why = DatabaseFailure::RollBack(*this);
    if (reason) *reason = why;
    return false;
}

void DatabaseHelperClass::SQLExecute(const QString& statement, const QVariantList& values)
{
    SQLiteDatabase& db = Connection();
    const std::uint64_t commits = db.CommitsBegun();
    db.SQLExecute(statement, values);
    AfterStatement(commits);
}

std::shared_ptr<RecordSet> DatabaseHelperClass::SQLSelect(const QString& statement, const QVariantList& values)
{
    SQLiteDatabase& db = Connection();
    const std::uint64_t commits = db.CommitsBegun();
    auto rows = db.SQLSelect(statement, values);
    AfterStatement(commits);
    return rows;
}

void DatabaseHelperClass::InsertRecord(const QString& table, const DatabaseRecord& record)
{
    Connection().InsertRecord(table, record);
}

// ---------------------------------------------------------------- identifiers

QString DatabaseHelperClass::GetUniqueIDForTable(const QString& table, const QString& identifierColumn,
                                                 const QString& seed)
{
    HashHelperClass& hashes = environment_->Hashes();
    for (std::int32_t attempts = 1;; ++attempts) {
        const QString candidate = hashes.MakeHashForUniqueString(seed);
        const std::optional<bool> taken = TableValueExists(candidate, table, identifierColumn);
        if (!taken) return {};
        if (!*taken) return candidate;
        // Read afresh on every attempt; 0 or less sets no limit.
        const std::int32_t limit = environment_->UniqueKeyAttempts();
        if (limit > 0 && attempts >= limit) return {};
        QThread::yieldCurrentThread();
    }
}

// ---------------------------------------------------------------- record binding

void DatabaseHelperClass::EnableEditControls(QWidget* window, bool enable, const QStringList& except)
{
    binding_->EnableEditControls(window, enable, except);
}

bool DatabaseHelperClass::ControlIsIn(const QString& name, const QStringList& names)
{
    return binding_->ControlIsIn(name, names);
}

void DatabaseHelperClass::KeyControlsLock(QWidget* window, bool lock, const QStringList& keys)
{
    binding_->KeyControlsLock(window, lock, keys);
}

void DatabaseHelperClass::ClearEditControls(QWidget* window)
{
    binding_->ClearEditControls(window);
}

void DatabaseHelperClass::PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records,
                                           const QString& key)
{
    binding_->PopulateControls(window, record, records, key);
}

RecordDictionary DatabaseHelperClass::UpdateRecordDictionary(QWidget* window, RecordPtr& record,
                                                             const QStringList& except)
{
    return binding_->UpdateRecordDictionary(window, record, except);
}
