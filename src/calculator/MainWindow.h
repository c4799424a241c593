#pragma once

#include "app/PopupMenu.h"
#include "database/DoubleTextField.h"
#include "database/IntegerTextField.h"
#include "records/RecordDictionary.h"
#include "records/RecordsByID.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QSlider>
#include <QVector>
#include <cstdint>
#include <memory>


// The calculator: eight drug rows (row 0 the independent drug that fixes the
// rate of infusion, rows 1 to 7 the dependent drugs) and the pump block. Every
// change of a dose, concentration, slider, drug or pump recomputes the rate,
// the dependent concentrations, the actual daily doses with boluses and the
// refill intervals. Computed values live in the fields, written with four
// decimals, and each later step reads them back from there.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Drug identifier and name, in the order the library query returned them.
    using DrugList = QList<QPair<QString, QString>>;

    static MainWindow* Instance();
    static MainWindow* Existing();

    static QString SelectDrugText() { return QStringLiteral("<Select Drug>"); }
    static QString UnsavedTitle() { return QStringLiteral("Unsaved Medication Combination"); }
    // The one test of "this row has a drug"; letter case is ignored.
    static bool IsSelectDrug(const QString& text);

    // State of the combination on screen and of the rows.
    QVector<std::int32_t> DoseSliderDivider;
    QVector<std::int32_t> ConcentrationSliderDivider;
    std::int32_t NumberOfSelectableDrugs = 0;
    bool allowDrugToBeSelected = false;
    QString CurrentMedicationCombinationID;
    QString CurrentPumpID;
    bool SuppressCalculations = false;
    RecordPtr CurrentMedicationCombinationDictionary;
    QVector<double> DrugMaximumDose;
    QVector<double> DrugStartingDose;
    QVector<double> DrugMaximumConcentration;
    QVector<double> DrugCommerciallyAvailable;
    bool CurrentMedicationCombinationChanged = false;
    QVector<QString> DrugInfo;
    RecordPtr CurrentPumpDictionary;
    std::shared_ptr<RecordsByID> PumpsDictionary;
    std::shared_ptr<QHash<std::int32_t, QString>> PumpsPopupIndexDictionary;

    // Row controls; ConcentrationSlider has row 0 only (null otherwise).
    PopupMenu* DrugPopupMenu(int row) const;
    QSlider* DesiredDoseSlider(int row) const;
    QLabel* DesiredDoseInfoLabel(int row) const;
    DoubleTextField* DesiredDoseTextField(int row) const;
    QSlider* ConcentrationSlider(int row) const;
    DoubleTextField* ConcentrationTextField(int row) const;
    DoubleTextField* ActualDailyDoseTextField(int row) const;

    // Single controls.
    QGroupBox* GroupBox4() const { return Find<QGroupBox>("GroupBox4"); }
    QLabel* ConcentrationInfoLabel() const { return Find<QLabel>("ConcentrationInfoLabel"); }
    DoubleTextField* RateTextField() const { return Find<DoubleTextField>("RateTextField"); }
    QLabel* LogoCanvas() const { return Find<QLabel>("LogoCanvas"); }
    QGroupBox* GroupBox5() const { return Find<QGroupBox>("GroupBox5"); }
    QLabel* ProgramNameCanvas() const { return Find<QLabel>("ProgramNameCanvas"); }
    QLabel* CompanyNameCanvas() const { return Find<QLabel>("CompanyNameCanvas"); }
    QGroupBox* CurrentMedicationCombinationGroupBox() const { return Find<QGroupBox>("CurrentMedicationCombinationGroupBox"); }
    QLineEdit* CurrentMedicationCombinationNameField() const { return Find<QLineEdit>("CurrentMedicationCombinationNameField"); }
    QLineEdit* CurrentMedicationCombinationInfoField() const { return Find<QLineEdit>("CurrentMedicationCombinationInfoField"); }
    QLabel* CopyrightNameLabel() const { return Find<QLabel>("CopyrightNameLabel"); }
    QGroupBox* GroupBox1() const { return Find<QGroupBox>("GroupBox1"); }
    PopupMenu* PumpPopupMenu() const { return Find<PopupMenu>("PumpPopupMenu"); }
    QLabel* PumpInfoLabel() const { return Find<QLabel>("PumpInfoLabel"); }
    QWidget* Canvas1() const { return Find<QWidget>("Canvas1"); }
    QGroupBox* GroupBox2() const { return Find<QGroupBox>("GroupBox2"); }
    QGroupBox* GroupBox3() const { return Find<QGroupBox>("GroupBox3"); }
    QGroupBox* PTMGroupBox() const { return Find<QGroupBox>("PTMGroupBox"); }
    IntegerTextField* ReservoirVolume() const { return Find<IntegerTextField>("ReservoirVolume"); }
    IntegerTextField* PTMPercentDailyDose() const { return Find<IntegerTextField>("PTMPercentDailyDose"); }
    IntegerTextField* PTMLockoutHours() const { return Find<IntegerTextField>("PTMLockoutHours"); }
    IntegerTextField* RefillIntervalWithoutPTM() const { return Find<IntegerTextField>("RefillIntervalWithoutPTM"); }
    IntegerTextField* RefillIntervalWithPTM() const { return Find<IntegerTextField>("RefillIntervalWithPTM"); }
    // A label by its name (StaticText1, Label1, Label7 to Label22).
    QLabel* Label(const QString& name) const { return Find<QLabel>(name); }
    // The control registered under the name (and row, for the drug rows).
    QWidget* Control(const QString& name, int row = -1) const;

    // Opening and the drug and pump popups.
    void initialize();
    void SetDrugPopupMenu();
    void SetOneDrugPopupMenu(PopupMenu* popup, const DrugList& drugs);
    void EnableDrugControl(bool enable, int row);
    void SetPumpPopupMenu(bool atOpen, const QString& pumpIDToSelect);

    void CalculateDrugValues();
    void DoSliderUpdateParameters(int row);
    void CopyFromDesiredDoseFieldToSlider(int row);
    void CopyFromConcentrationFieldToSlider(int row);

    // Commands.
    bool NoDrugsSelected() const;
    void DoMenuFileNew();
    void DoMenuDrugManageAllDrugs();
    void DoMenuPumpManageAllPumps();
    void MakeNewMedicationCombination();
    void ClearAllControls();

    // Menu handlers.
    bool FileCloseWindow_Action();
    bool FileNew_Action();
    bool DrugManageAllDrugs_Action();
    bool PumpManageAllPumps_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

    bool SuppressCopyFromFieldToSlider = false;

    void DoPopupDrugSelected(int row);
    void DoSliderDesireDoseChanged(int row);
    void DoSliderConcentrationChanged(int row);
    void DoPopupPumpSelected();

private:
    MainWindow();
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    // True keeps the window open.
    bool Event_CancelClose();
    void Event_Close();

    template <class T>
    T* Find(const char* name) const { return Find<T>(QString::fromLatin1(name)); }
    template <class T>
    T* Find(const QString& name) const { return qobject_cast<T*>(Control(name)); }
    void Register(QWidget* control, const QString& name, int row = -1);
    void SetRowArraysToEightEntries();

    // Handlers of the control events.
    void DesiredDoseTextField_TextChange(int row);
    void ConcentrationTextField_TextChange(int row);
    void DesiredDoseSlider_ValueChanged(int row);
    void ConcentrationSlider_ValueChanged(int row);
    void DrugPopupMenu_Change(int row);
    void PumpPopupMenu_Change();
    void ReservoirVolume_TextChange();
    void PTMPercentDailyDose_TextChange();
    void PTMLockoutHours_TextChange();
    void CurrentMedicationCombinationNameField_TextChange();
    void CurrentMedicationCombinationInfoField_TextChange();
    void CopyrightNameLabel_Open();

    QHash<QString, QList<QWidget*>> controls_;
};
