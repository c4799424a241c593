/*
 * Gives the shared library window a vocabulary for drugs: forwarding methods, references to the
 * base class's state and typed access to the controls. A change in the list or in a field enters
 * through its handler and goes straight on to the base class. No state is added here; only
 * RecordRefusal brings in a rule of its own.
 */
#pragma once

#include "library/LibraryWindow.h"

class DoubleTextField;

// The drug library window "Drugs": the Drugs table in a list above the form
// of one drug. A drug's name must be its own, and its limits ones the
// calculator can work with.
class ManageDrugsWindow : public LibraryWindow {
    Q_OBJECT

public:
    explicit ManageDrugsWindow(const Services& services);
    static ManageDrugsWindow* Instance() { return SingleInstance<ManageDrugsWindow>::Instance(); }
    static ManageDrugsWindow* Existing() { return SingleInstance<ManageDrugsWindow>::Existing(); }

    // References, not copies: writing through either name changes the base member. They can be
    // bound here because the base part is constructed first.
    QString& SelectedDrugID {SelectedRecordID};
    QString& SavedDrugName {SavedRecordName};

    ListBox* DrugsListbox() const { return List(); }
    DoubleTextField* MaximumDose() const;
    DoubleTextField* CommerciallyAvailable() const;
    DoubleTextField* StartingDose() const;
    DoubleTextField* MaximumConcentration() const;
    QLineEdit* DrugID() const { return Find<QLineEdit>("DrugID"); }
    // The numbers say nothing about the captions, which Drugs() assigns: 28 is the maximum dose,
    // 29 the name, 31 commercially available, 32 the starting dose, 27 the maximum concentration
    // and 34 the info.
    QLabel* Label28() const { return Label(QStringLiteral("Label28")); }
    QLabel* Label29() const { return Label(QStringLiteral("Label29")); }
    QLabel* Label31() const { return Label(QStringLiteral("Label31")); }
    QLabel* Label32() const { return Label(QStringLiteral("Label32")); }
    QLabel* Label27() const { return Label(QStringLiteral("Label27")); }
    QLabel* Label34() const { return Label(QStringLiteral("Label34")); }

    // Handlers of the list and the fields of this window.
    void DrugsListbox_Change() { DoSelectedDrugChanged(); }
    void MaximumDose_TextChange() { DoDataChanged(); }
    void CommerciallyAvailable_TextChange() { DoDataChanged(); }
    void StartingDose_TextChange() { DoDataChanged(); }
    void MaximumConcentration_TextChange() { DoDataChanged(); }
    void DrugID_TextChange() { DoDataChanged(); }

    void DoSelectedDrugChanged() { DoSelectedRecordChanged(); }
    void DoEditDrug() { DoEditRecord(); }
    void DoSearchDrug() { DoSearchRecord(); }
    void DoUpdateDrug() { DoUpdateRecord(); }
    // Writes and commits, but checks neither the name nor the limits and leaves the records in
    // memory alone; DoUpdateDrug does all of that around it.
    bool DatabaseUpdateDrug(const QString& id, const RecordDictionary& values) { return DatabaseUpdateRecord(id, values); }
    void DoNewDrug() { DoNewRecord(); }
    std::optional<NewRecord> DatabaseNewDrug() { return DatabaseNewRecord(); }
    void DoDeleteDrug(bool quiet) { DoDeleteRecord(quiet); }
    // Also true when no row had this ID.
    bool DatabaseDeleteDrug(const QString& id) { return DatabaseDeleteRecord(id); }

protected:
    // Assigning a new pointer here replaces the one the base class uses.
    std::shared_ptr<RecordsByID>& drugsDictionary {records_};
    RecordPtr& drugDictionary {record_};

    void GetDrugsFromDatabase() { GetRecordsFromDatabase(); }
    QString RecordRefusal(const RecordDictionary& values) const override;
};
