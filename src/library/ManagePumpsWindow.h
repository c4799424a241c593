/*
 * Gives the record window LibraryWindow a vocabulary of pumps. Changes in the list, the fields and
 * the check boxes end in the inherited DoSelectedRecordChanged and DoDataChanged, and the edit,
 * search, update, new and delete calls pass straight on to their record counterparts, so the
 * behaviour itself is inherited. State is shared in the same way: the pump-named data members are
 * references to the inherited ones, not copies.
 */
#pragma once

#include "library/LibraryWindow.h"

// Forward declarations suffice for the pointers returned below; code that uses the widgets behind
// them must include their headers itself.
class DoubleTextField;
class IntegerTextField;
class QCheckBox;

// The pump library window "Pumps": the Pumps table in a list above the form
// of one pump. Names may repeat; at most one pump is the default.
class ManagePumpsWindow : public LibraryWindow {
    Q_OBJECT

public:
    explicit ManagePumpsWindow(const Services& services);
    static ManagePumpsWindow* Instance() { return SingleInstance<ManagePumpsWindow>::Instance(); }
    static ManagePumpsWindow* Existing() { return SingleInstance<ManagePumpsWindow>::Existing(); }

    // A second name for the inherited member, bound at construction: writing through either name
    // changes the one string. Being a reference, it can't be pointed elsewhere later.
    QString& SelectedPumpID {SelectedRecordID};
    QString& SavedPumpName {SavedRecordName};

    ListBox* PumpsListbox() const { return List(); }
    // The string must match the name the widget was given; the compiler can't check it, so rename
    // both together.
    QLineEdit* Model() const { return Find<QLineEdit>("Model"); }
    IntegerTextField* ReservoirVolume() const;
    QLineEdit* Version() const { return Find<QLineEdit>("Version"); }
    DoubleTextField* InfusionRate() const;
    QLineEdit* Lifespan() const { return Find<QLineEdit>("Lifespan"); }
    QLineEdit* Manufacturer() const { return Find<QLineEdit>("Manufacturer"); }
    QCheckBox* HasPTM() const;
    QCheckBox* DefaultPump() const;
    QLineEdit* PumpID() const { return Find<QLineEdit>("PumpID"); }
    QLabel* Label28() const { return Label(QStringLiteral("Label28")); }
    QLabel* Label29() const { return Label(QStringLiteral("Label29")); }
    QLabel* Label31() const { return Label(QStringLiteral("Label31")); }
    QLabel* Label32() const { return Label(QStringLiteral("Label32")); }
    QLabel* Label33() const { return Label(QStringLiteral("Label33")); }
    QLabel* Label27() const { return Label(QStringLiteral("Label27")); }
    QLabel* Label34() const { return Label(QStringLiteral("Label34")); }
    QLabel* Label30() const { return Label(QStringLiteral("Label30")); }
    QLabel* Label37() const { return Label(QStringLiteral("Label37")); }

    // Handlers of the list, the fields and the check boxes of this window.
    void PumpsListbox_Change() { DoSelectedPumpChanged(); }
    // The edit handlers don't pass on which field changed; they all report the same event.
    void Model_TextChange() { DoDataChanged(); }
    void ReservoirVolume_TextChange() { DoDataChanged(); }
    void Version_TextChange() { DoDataChanged(); }
    void InfusionRate_TextChange() { DoDataChanged(); }
    void Lifespan_TextChange() { DoDataChanged(); }
    void Manufacturer_TextChange() { DoDataChanged(); }
    void HasPTM_Action() { DoDataChanged(); }
    void DefaultPump_Action() { DoDataChanged(); }
    void PumpID_TextChange() { DoDataChanged(); }

    void DoSelectedPumpChanged() { DoSelectedRecordChanged(); }
    void DoEditPump() { DoEditRecord(); }
    void DoSearchPump() { DoSearchRecord(); }
    void DoUpdatePump() { DoUpdateRecord(); }
    bool DatabaseUpdatePump(const QString& id, const RecordDictionary& values) { return DatabaseUpdateRecord(id, values); }
    void DoNewPump() { DoNewRecord(); }
    std::optional<NewRecord> DatabaseNewPump() { return DatabaseNewRecord(); }
    void DoDeletePump(bool quiet) { DoDeleteRecord(quiet); }
    bool DatabaseDeletePump(const QString& id) { return DatabaseDeleteRecord(id); }

protected:
    // Refers to the shared pointer itself, so replacing the whole set of records under either name
    // is seen under both.
    std::shared_ptr<RecordsByID>& pumpsDictionary {records_};
    RecordPtr& pumpDictionary {record_};

    void GetPumpsFromDatabase() { GetRecordsFromDatabase(); }
};
