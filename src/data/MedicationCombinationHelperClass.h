#pragma once

#include "base/DatabaseRecord.h"
#include "base/RecordsByID.h"

#include <QString>
#include <QStringList>
#include <optional>

class AppEnvironment;
class CombinationWindow;
class UserMessages;

// Moves medication combinations between the main window and the
// MedicationCombinations table, and in and out of record files. It keeps
// nothing between calls: the open combination is the window's (its title,
// identifier, stored row and unsaved-changes flag). Every operation that
// returns text returns a status text: empty, or beginning "Success." or
// "Error.".
class MedicationCombinationHelperClass {
public:
    // The database, the file chooser and the clock come from the environment.
    MedicationCombinationHelperClass(UserMessages& messages, const AppEnvironment& environment)
        : messages_(&messages), environment_(&environment)
    {
    }
    virtual ~MedicationCombinationHelperClass() = default;

    // Updates the open combination's row, or saves a never-saved one as new.
    virtual QString SaveMedicationCombination(CombinationWindow& window);
    // Asks for a name and information and inserts a new row; without
    // copyOnly the new row becomes the window's open combination.
    virtual QString SaveMedicationCombinationAs(CombinationWindow& window, bool copyOnly);
    // Lets the user pick a stored combination and loads it.
    virtual QString OpenMedicationCombination(CombinationWindow& window);
    // Loads one stored row into the window and marks it unchanged. Drugs the
    // library lacks are added to it first, from the values stored with the
    // combination. False leaves the window as it was when the record lacks a
    // column or those drugs cannot be added (LoadFailureReason says why), and
    // turns it into a new unsaved combination when a drug row could not be set.
    virtual bool OpenMedicationCombinationSubFunction(CombinationWindow& window, RecordPtr record);
    // Why the last load failed, in the system's words; empty when no reason
    // is known.
    const QString& LoadFailureReason() const { return loadFailureReason_; }
    // Selects the row's stored drug in its popup, which lists it once the
    // drugs the library lacked have been added.
    virtual bool PopulateDrugControlsForPopupMenu(CombinationWindow& window, const RecordDictionary& record, int row);
    virtual QString DeleteMedicationCombination(CombinationWindow& window);
    virtual QString ExportMedicationCombination(CombinationWindow& window);
    // Loads a record file into the window as an unsaved, changed combination.
    virtual QString ImportMedicationCombination(CombinationWindow& window);

    // Eight column names: prefix, the row's digit, suffix.
    static QStringList MakeDrugArray(const QString& prefix);
    static QStringList MakeDrugArray(const QString& prefix, const QString& suffix);
    static QStringList MakeDrugArray1(const QString& prefix, int count, const QString& suffix);

    virtual QString ShareEmailMedicationCombinationNOTUSED(CombinationWindow& window);
    // The delete that resets only the combination's identity, leaving the
    // drug rows as they are.
    virtual QString DeleteMedicationCombinationOLD(CombinationWindow& window);

    // Every column a load reads.
    static QStringList LoadedColumns();
    // The loaded columns that hold numbers.
    static QStringList NumericColumns();

private:
    QString Delete(CombinationWindow& window, bool keepDrugRows);
    // The drug the row names; "<Select Drug>" for a row stored without one.
    static QString RowDrugName(const RecordDictionary& record, int row);
    // The row's drug as a load looks it up and adds it to the library.
    static QString LoadedDrugName(const CombinationWindow& window, const RecordDictionary& record, int row);
    // The library row of a drug the combination stores in that row; none
    // when a value is not a finite number.
    std::optional<DatabaseRecord> StoredDrug(const RecordDictionary& record, int row, const QString& name,
                                             const QString& id);
    // Adds every drug the record names and the window's popups lack to the
    // library in one commit, then to the popups; false, with nothing added,
    // when that cannot be done.
    bool AddMissingDrugs(CombinationWindow& window, const RecordDictionary& record);

    // Why the last load could not add a drug to the library; empty when no
    // reason is known.
    QString loadFailureReason_;
    UserMessages* messages_;
    const AppEnvironment* environment_;
};
