/*
 * Builds a new database under a temporary name and fills it in one open transaction, so the real
 * name appears only once the content is committed and synced. MakeNewDatabaseFile drives the
 * steps: CreateDatabaseFile opens the connection and writes the tables and the version row,
 * InitialFillTestDatabase adds the shipped rows inside a savepoint, and then the driver commits,
 * closes, renames and connects again. Statements return no result, so each step reads the
 * connection's error state straight after running one. A failure of the shipped rows travels in
 * seedFailed_ and seedFailure_ and need not stop the file from being made.
 */
#include "data/DatabaseHelperClass.h"

#include "base/AppConstants.h"
#include "base/DatabaseSchema.h"
#include "base/NumberText.h"
#include "data/AppEnvironment.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseFiles.h"
#include "data/FamilyApplicationConstants.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

// A new file: made aside, its tables, version row and shipped rows in one
// commit, then put in place whole.

using namespace DatabaseFiles;

namespace {

// The four numbers are all doubles filled by position, so swapping two in a row still compiles.
// Morphine's 20.0, 15.0, 0.25, 20.0 means concentration 20, dose 15, starting dose 0.25 and
// commercially available 20.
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

// Filled by position too; HasPTM is an int because it goes into the statement as the digit 1 or 0.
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

// Rows may share a Name: the two "Synchromed II" rows differ in Model and ReservoirVolume, so
// neither the name nor the text in Info identifies a pump; PumpID does.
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
    // For example, O'Neil becomes 'O''Neil', which SQLite reads back as O'Neil.
    return AppConstants::singleQuote + DatabaseHelperClass::EscapeForDatabaseString(text) + AppConstants::singleQuote;
}

QString Quoted(const char* text)
{
    return Quoted(QString::fromUtf8(text));
}

}  // namespace

bool DatabaseHelperClass::MakeNewDatabaseFile()
{
    const QString file = DatabaseFilePath();
    // Until it is whole the new file has another name, so no start finds it
    // half-made; one a stopped start left is nothing of the user's.
    const QString aside = file + QStringLiteral(".new");
    // Only what a stopped start can have left: an ordinary file. A folder
    // or a pipe of that name stays, and the making of the file names it.
    auto removeAside = [&aside] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveOrdinary(aside + QLatin1String(suffix));
    };
    // Has to come before the connection: SQLite would take a leftover journal of that name as
    // belonging to the new file and could play it back into it.
    removeAside();
    // From here MainDatabase is the temporary file, so the statements run by the two filling steps
    // go there and not to the real name.
    MakeConnection(aside);
    seedFailed_ = false;
    seedFailure_.clear();
    bool made = CreateDatabaseFile();
    if (made) {
        InitialFillTestDatabase();
        // A failing disk ends the whole transaction, the tables with it: an
        // empty file is no database.
        if (!MainDatabase->InTransaction()) {
            // The reason is the one kept when the insert failed; the savepoint statements run
            // after it have since replaced the connection's last error.
            Fatal(AppConstants::WithReason(CannotCreateMessage, seedFailure_));
            made = false;
        }
    }
    if (made) {
        TransactionCommit();
        // TransactionCommit returns nothing, so its failure shows only here, and must be read
        // before another statement runs.
        if (GetDatabaseError()) {
            Fatal(AppConstants::WithReason(CannotCreateMessage, DatabaseFailure::RollBack(*this)));
            made = false;
        }
    }
    // Done on success and failure alike, so that no connection is open on the file when it is
    // renamed or removed. It also clears the kept counts, which is why the caller counts the rows
    // after this method and not before.
    CloseDatabase();
    // On the disk before it takes the file's name, and the name too.
    if (made && !(Sync(aside, 0) && PutInPlace(aside, file) && SyncFolder(QFileInfo(file).path()))) {
        // The chain above stops at its first failing step, so no later step can overwrite the
        // errno told here.
        Fatal(AppConstants::WithReason(CannotCreateMessage, QString::fromLocal8Bit(std::strerror(errno))));
        made = false;
    }
    if (!made) {
        removeAside();
        return false;
    }

    // The earlier connection was made for the temporary name, so a new one is needed for the final
    // name.
    MakeConnection(file);
    // The new file is already whole and in place here, so a failure to connect removes nothing and
    // a later start can open it.
    if (!MainDatabase->Connect(lockWait_)) {
        Fatal(AppConstants::WithReason(CannotOpenMessage, DatabaseFailure::Reason(*this)));
        return false;
    }
    // Neither a rollback nor a fatal message is asked for: the tables are already committed and
    // the method still returns true.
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
    // A journal in memory cannot repair a file after a crash. That is acceptable here because a
    // half-made file has only the temporary name, and the next attempt removes it.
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
    // The error is checked after each table, as the next statement would replace it. SQLite
    // creates tables inside the transaction, so if the third one fails the rollback takes the
    // first two with it.
    for (const auto& [statement, message] : tables) {
        SQLExecute(statement);
        if (GetDatabaseError()) {
            Fatal(AppConstants::WithReason(message, DatabaseFailure::RollBack(*this)));
            return false;
        }
    }

    // CheckVersion looks for exactly this key at the next open and compares the value with the
    // same constant; with another key or text the fresh file would count as out of date.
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

// Needs the transaction that CreateDatabaseFile left open, and leaves it open for the caller to
// commit. The outcome is in seedFailed_, with the reason in seedFailure_ when a statement gave
// one.
void DatabaseHelperClass::InitialFillTestDatabase()
{
    // The fifteen rows stand or fall together; the tables before them stay.
    const QString savepoint = QStringLiteral("ShippedRows");
    SQLExecute(QStringLiteral("SAVEPOINT ") + savepoint);
    bool stored = !GetDatabaseError();
    // After the first failure this does nothing, so the first reason is kept. A missing identifier
    // counts as a failure but leaves seedFailure_ empty.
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
        // Asked for once per row, after the previous row is written: the connection sees its own
        // uncommitted rows, so an identifier given earlier in this loop counts as taken.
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
        // The eleven values must stay in the order of the eleven columns named in the insert
        // below. Text goes through Quoted, while numbers are written bare.
        const QString values = Quoted(AppConstants::SQLDateTimeString(environment_->Clock())) + comma + Quoted(id) + comma
            + Quoted(pump.Name) + comma + Quoted(pump.Info) + comma + Quoted(pump.Manufacturer) + comma
            + Quoted(pump.Model) + comma + Quoted("") + comma + Quoted(pump.Lifespan) + comma
            + QString::number(pump.HasPTM) + comma + NumberText::FromDouble(pump.InfusionRate) + comma
            + QString::number(pump.ReservoirVolume);
        write(id, QStringLiteral("insert into Pumps (DateTime, PumpID, Name, Info, Manufacturer, Model, Version, "
                                 "Lifespan, HasPTM, InfusionRate, ReservoirVolume) values (")
                      + values + u')');
    }
    // ROLLBACK TO undoes the rows but leaves the savepoint standing, so RELEASE follows in both
    // cases. If the third pump fails, the seven drugs and two pumps already written go, while the
    // tables and the version row remain. Releasing the savepoint commits nothing, as the outer
    // transaction is still open.
    if (!stored) SQLExecute(QStringLiteral("ROLLBACK TO ") + savepoint);
    SQLExecute(QStringLiteral("RELEASE ") + savepoint);
    seedFailed_ = !stored;
}
