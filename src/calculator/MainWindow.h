#pragma once

#include "widgets/PopupMenu.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/DoubleTextField.h"
#include "widgets/FittingLabel.h"
#include "widgets/IntegerTextField.h"
#include "data/CombinationWindow.h"
#include "base/PackedTexts.h"
#include "data/DrugNameLists.h"
#include "base/RecordDictionary.h"
#include "base/RecordsByID.h"
#include "base/SelectDrug.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPair>
#include <QRect>
#include <QSlider>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class LineEnding;
class ProgramLifetime;
class QScrollArea;
class RecordHelpers;
class UserMessages;
struct MainWindowControl;

// The calculator: eight drug rows (row 0 the independent drug that fixes the
// rate of infusion, rows 1 to 7 the dependent drugs) and the pump block. Every
// change of a dose, concentration, slider, drug or pump recomputes the rate,
// the dependent concentrations, the actual daily doses with boluses and the
// refill intervals. Computed values live in the fields, written with four
// decimals; the arithmetic (DoseCalculation) rounds each step to them as the
// fields would.
//
// Where it lives: MainWindow.cpp the object, its registry of controls, the
// open combination, opening and closing; MainWindowLayout the table of
// controls and its builder;
// MainWindowCalculation the calculation, the sliders and the control events;
// MainWindowDrugPopups, MainWindowPumpBlock and MainWindowMenus the rest.
class Menu;

class MainWindow : public QMainWindow, public CombinationWindow {
    Q_OBJECT

public:
    // The drug popups' rows: "<Select Drug>" first, then each drug's name
    // and identifier, by name as ORDER BY Name sorts.
    using DrugList = DrugNameLists;

    // The menu commands that open another window or print this one. The
    // application wires them; one it left empty does nothing.
    struct Commands {
        std::function<void()> ManageAllDrugs;
        std::function<void()> ManageAllPumps;
        std::function<void(MainWindow&)> PageSetup;
        std::function<void(MainWindow&)> PrintWindow;
        std::function<void(MainWindow&)> PrintMedicationReport;
        std::function<void(MainWindow&)> PrintDrugs;
        std::function<void(MainWindow&)> PrintPumps;
    };
    // What the window is made with.
    struct Services {
        UserMessages& Messages;
        ProgramLifetime& Lifetime;
        RecordHelpers& Records;
        // The line end of the texts the window shows.
        const LineEnding& Lines;
        // The menu bar the window shows and binds its items in.
        Menu& Menus;
        Commands Wired;
    };
    // The program makes its one main window through Instance().
    explicit MainWindow(const Services& services);
    // What Instance() makes the window with from now on.
    static void Register(const Services& services);
    static MainWindow* Instance();
    static MainWindow* Existing();
    // The close question, about an unsaved or open combination; true keeps
    // the window open. Quit asks it too, before anything closes.
    bool Event_CancelClose();

    // SelectDrugText, UnsavedTitle and IsSelectDrug come with CombinationWindow.
    // The row's popup shows a drug, not "<Select Drug>" nor nothing.
    bool RowHasDrug(int row) const override;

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
    FittingLabel* DesiredDoseInfoLabel(int row) const;
    DoubleTextField* DesiredDoseTextField(int row) const;
    QSlider* ConcentrationSlider(int row) const;
    DoubleTextField* ConcentrationTextField(int row) const;
    DoubleTextField* ActualDailyDoseTextField(int row) const;

    // Single controls.
    QGroupBox* GroupBox4() const { return Find<QGroupBox>("GroupBox4"); }
    FittingLabel* ConcentrationInfoLabel() const { return Find<FittingLabel>("ConcentrationInfoLabel"); }
    DoubleTextField* RateTextField() const { return rate_; }
    QLabel* LogoCanvas() const { return Find<QLabel>("LogoCanvas"); }
    QGroupBox* GroupBox5() const { return Find<QGroupBox>("GroupBox5"); }
    QLabel* ProgramNameCanvas() const { return Find<QLabel>("ProgramNameCanvas"); }
    QLabel* CompanyNameCanvas() const { return Find<QLabel>("CompanyNameCanvas"); }
    QGroupBox* CurrentMedicationCombinationGroupBox() const { return Find<QGroupBox>("CurrentMedicationCombinationGroupBox"); }
    QLineEdit* CurrentMedicationCombinationNameField() const { return Find<QLineEdit>("CurrentMedicationCombinationNameField"); }
    QLineEdit* CurrentMedicationCombinationInfoField() const { return Find<QLineEdit>("CurrentMedicationCombinationInfoField"); }
    FittingLabel* CopyrightNameLabel() const { return Find<FittingLabel>("CopyrightNameLabel"); }
    QGroupBox* GroupBox1() const { return Find<QGroupBox>("GroupBox1"); }
    PopupMenu* PumpPopupMenu() const { return Find<PopupMenu>("PumpPopupMenu"); }
    FittingLabel* PumpInfoLabel() const { return Find<FittingLabel>("PumpInfoLabel"); }
    QWidget* Canvas1() const { return Find<QWidget>("Canvas1"); }
    QGroupBox* GroupBox2() const { return Find<QGroupBox>("GroupBox2"); }
    QGroupBox* GroupBox3() const { return Find<QGroupBox>("GroupBox3"); }
    QGroupBox* PTMGroupBox() const { return Find<QGroupBox>("PTMGroupBox"); }
    IntegerTextField* ReservoirVolume() const { return reservoir_; }
    IntegerTextField* PTMPercentDailyDose() const { return percent_; }
    IntegerTextField* PTMLockoutHours() const { return lockout_; }
    IntegerTextField* RefillIntervalWithoutPTM() const { return refillWithout_; }
    IntegerTextField* RefillIntervalWithPTM() const { return refillWith_; }
    QLabel* Label10() const { return Find<QLabel>("Label10"); }
    QLabel* Label11() const { return Find<QLabel>("Label11"); }
    QLabel* Label12() const { return Find<QLabel>("Label12"); }
    QLabel* Label13() const { return Find<QLabel>("Label13"); }
    QLabel* Label14() const { return Find<QLabel>("Label14"); }
    QLabel* Label15() const { return Find<QLabel>("Label15"); }
    QLabel* Label16() const { return Find<QLabel>("Label16"); }
    QLabel* Label17() const { return Find<QLabel>("Label17"); }
    QLabel* Label9() const { return Find<QLabel>("Label9"); }
    QLabel* Label8() const { return Find<QLabel>("Label8"); }
    QLabel* Label7() const { return Find<QLabel>("Label7"); }
    QLabel* StaticText1() const { return Find<QLabel>("StaticText1"); }
    QLabel* Label21() const { return Find<QLabel>("Label21"); }
    QLabel* Label20() const { return Find<QLabel>("Label20"); }
    QLabel* Label22() const { return Find<QLabel>("Label22"); }
    QLabel* Label19() const { return Find<QLabel>("Label19"); }
    QLabel* Label18() const { return Find<QLabel>("Label18"); }
    QLabel* Label1() const { return Find<QLabel>("Label1"); }
    // The 788 x 801 area the controls are laid out in. The central widget
    // scrolls it where the screen is smaller than the window.
    QWidget* ContentArea() const { return content_; }
    // Where on its screen the window may lie: by default the available
    // geometry of the window's screen. Tests put it on screens of their own;
    // an empty function brings the real screen back.
    using ScreenArea = std::function<QRect(const QWidget& window)>;
    static void SetScreenArea(ScreenArea area);

    // A label by its name (StaticText1, Label1, Label7 to Label22).
    QLabel* Label(const QString& name) const { return Find<QLabel>(name); }
    // The control registered under the name (and row, for the drug rows).
    QWidget* Control(const QString& name, int row = -1) const;

    // Opening and the drug and pump popups.
    void initialize();
    void SetDrugPopupMenu() override;
    void SetOneDrugPopupMenu(PopupMenu* popup, const DrugList& drugs);
    // The library's drug names as the popups last read them, in the popups'
    // order; none when that read failed or none was made.
    std::optional<PackedTexts> LibraryDrugNames() const;
    void EnableDrugControl(bool enable, int row);
    void SetPumpPopupMenu(bool atOpen, const QString& pumpIDToSelect) override;

    void CalculateDrugValues();
    void DoSliderUpdateParameters(int row);
    void CopyFromDesiredDoseFieldToSlider(int row);
    void CopyFromConcentrationFieldToSlider(int row);

    // Commands. Each shows a status text its helper returns, unless empty.
    bool NoDrugsSelected() const;
    void DoMenuFileNew();
    void DoMenuFileOpen();
    void DoMenuFileSave();
    void DoMenuFileSaveAs();
    void DoMenuFileReverttoSaved();
    void DoMenuFileDelete();
    void DoMenuFileExport();
    void DoMenuFileImport();
    void DoMenuDrugManageAllDrugs();
    void DoMenuDrugExport();
    void DoMenuDrugImport();
    void DoMenuPumpManageAllPumps();
    void DoMenuPumpExport();
    void DoMenuPumpImport();
    // The commands the application wired.
    void DoMenuFilePageSetup();
    void DoMenuFilePrintWindow();
    void DoMenuFilePrintMedicationReport();
    void DoMenuFilePrintDrugs();
    void DoMenuFilePrintPumps();
    void MakeNewMedicationCombination() override;
    void ClearAllControls();

    // The open combination. The window alone sets its title, identifier,
    // stored record, name and information fields, box and changed flag; each
    // method below is one whole change of them (CombinationWindow says which),
    // and leaves the changed flag as it says whatever the fields' own change
    // handling set on the way.
    void ShowStoredCombination(const RecordPtr& stored) override;
    void ShowUpdatedCombination(const RecordPtr& stored) override;
    void ShowUnsavedCombination(bool changed) override;
    void ShowNewCombination() override;
    bool LoadRows(const CombinationRows& rows, const DrugChoice& chooseDrug) override;
    // Finds the name with the popup's FindRow.
    bool ShowDrugInRow(int row, const QString& name) override;
    bool ListsDrug(const QString& name) const override;
    void AddDrugToPopups(const QString& name, const QString& id) override;

    // What a save of the open combination reads.
    QString CombinationTitle() const override { return windowTitle(); }
    QString CombinationID() const override { return CurrentMedicationCombinationID; }
    QString CombinationName() const override { return CurrentMedicationCombinationNameField()->text(); }
    QString CombinationInfo() const override { return CurrentMedicationCombinationInfoField()->text(); }
    QString RowDrugName(int row) const override { return DrugPopupMenu(row)->Text(); }
    double RowDose(int row) const override { return DesiredDoseTextField(row)->value(); }
    double RowConcentration(int row) const override { return ConcentrationTextField(row)->value(); }
    const QVector<double>& RowDrugValues(DrugValue which) const override;
    const QVector<QString>& RowDrugInfos() const override { return DrugInfo; }

    // The items of the menu bar by name; null for one the bar no longer holds
    // (the Debug items after start-up).
    QAction* MenuItem(const char* name) const;
    QAction* HelpMenu() const { return MenuItem("HelpMenu"); }
    QAction* HelpWebSite() const { return MenuItem("HelpWebSite"); }
    QAction* HelpEndUserLicenseAgreement() const { return MenuItem("HelpEndUserLicenseAgreement"); }
    QAction* HelpUsersManual() const { return MenuItem("HelpUsersManual"); }
    QAction* UntitledSeparator0() const { return MenuItem("UntitledSeparator0"); }
    QAction* HelpSubmitaComment() const { return MenuItem("HelpSubmitaComment"); }
    QAction* HelpSubmitaFeatureRequest() const { return MenuItem("HelpSubmitaFeatureRequest"); }
    QAction* HelpSubmitaProblemReport() const { return MenuItem("HelpSubmitaProblemReport"); }
    QAction* UntitledSeparator1() const { return MenuItem("UntitledSeparator1"); }
    QAction* HelpCheckforUpdate() const { return MenuItem("HelpCheckforUpdate"); }
    QAction* PumpMenu() const { return MenuItem("PumpMenu"); }
    QAction* PumpManageAllPumps() const { return MenuItem("PumpManageAllPumps"); }
    QAction* UntitledSeparator11() const { return MenuItem("UntitledSeparator11"); }
    QAction* PumpExport() const { return MenuItem("PumpExport"); }
    QAction* PumpImport() const { return MenuItem("PumpImport"); }
    QAction* DrugMenu() const { return MenuItem("DrugMenu"); }
    QAction* DrugManageAllDrugs() const { return MenuItem("DrugManageAllDrugs"); }
    QAction* UntitledSeparator2() const { return MenuItem("UntitledSeparator2"); }
    QAction* DrugExport() const { return MenuItem("DrugExport"); }
    QAction* DrugImport() const { return MenuItem("DrugImport"); }
    QAction* EditMenu() const { return MenuItem("EditMenu"); }
    QAction* EditPreferences() const { return MenuItem("EditPreferences"); }
    QAction* AboutItem() const { return MenuItem("AboutItem"); }
    QAction* UntitledSeparator() const { return MenuItem("UntitledSeparator"); }
    QAction* EditSelectAll() const { return MenuItem("EditSelectAll"); }
    QAction* UntitledSeparator9() const { return MenuItem("UntitledSeparator9"); }
    QAction* EditClear() const { return MenuItem("EditClear"); }
    QAction* EditPaste() const { return MenuItem("EditPaste"); }
    QAction* EditCopy() const { return MenuItem("EditCopy"); }
    QAction* EditCut() const { return MenuItem("EditCut"); }
    QAction* UntitledSeparator10() const { return MenuItem("UntitledSeparator10"); }
    QAction* EditUndo() const { return MenuItem("EditUndo"); }
    QAction* FileMenu() const { return MenuItem("FileMenu"); }
    QAction* FileQuit() const { return MenuItem("FileQuit"); }
    QAction* FileDebug() const { return MenuItem("FileDebug"); }
    QAction* FileDebugBackupDatabase() const { return MenuItem("FileDebugBackupDatabase"); }
    QAction* FileDebugSQLUtilityWindow() const { return MenuItem("FileDebugSQLUtilityWindow"); }
    QAction* FileDebugJSONParsingWindow() const { return MenuItem("FileDebugJSONParsingWindow"); }
    QAction* FileDebugCreateaTestDatabase() const { return MenuItem("FileDebugCreateaTestDatabase"); }
    QAction* UntitledSeparator8() const { return MenuItem("UntitledSeparator8"); }
    QAction* FilePrintPumps() const { return MenuItem("FilePrintPumps"); }
    QAction* FilePrintDrugs() const { return MenuItem("FilePrintDrugs"); }
    QAction* FilePrintMedicationReport() const { return MenuItem("FilePrintMedicationReport"); }
    QAction* FilePrintWindow() const { return MenuItem("FilePrintWindow"); }
    QAction* FilePageSetup() const { return MenuItem("FilePageSetup"); }
    QAction* UntitledSeparator6() const { return MenuItem("UntitledSeparator6"); }
    QAction* FileExport() const { return MenuItem("FileExport"); }
    QAction* FileImport() const { return MenuItem("FileImport"); }
    QAction* UntitledSeparator4() const { return MenuItem("UntitledSeparator4"); }
    QAction* FileDelete() const { return MenuItem("FileDelete"); }
    QAction* UntitledSeparator7() const { return MenuItem("UntitledSeparator7"); }
    QAction* FileReverttoSaved() const { return MenuItem("FileReverttoSaved"); }
    QAction* FileSaveAs() const { return MenuItem("FileSaveAs"); }
    QAction* FileSave() const { return MenuItem("FileSave"); }
    QAction* UntitledSeparator3() const { return MenuItem("UntitledSeparator3"); }
    QAction* FileCloseWindow() const { return MenuItem("FileCloseWindow"); }
    QAction* FileOpen() const { return MenuItem("FileOpen"); }
    QAction* FileNew() const { return MenuItem("FileNew"); }

    // Menu handlers.
    bool FileCloseWindow_Action();
    bool FileNew_Action();
    bool FileOpen_Action();
    bool FileSave_Action();
    bool FileSaveAs_Action();
    bool FileReverttoSaved_Action();
    bool FileDelete_Action();
    bool FileExport_Action();
    bool FileImport_Action();
    bool DrugManageAllDrugs_Action();
    bool DrugExport_Action();
    bool DrugImport_Action();
    bool PumpManageAllPumps_Action();
    bool PumpExport_Action();
    bool PumpImport_Action();
    bool FilePrintMedicationReport_Action();
    bool FilePageSetup_Action();
    bool FilePrintWindow_Action();
    bool FilePrintDrugs_Action();
    bool FilePrintPumps_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool SuppressCopyFromFieldToSlider = false;

    void DoPopupDrugSelected(int row);
    // Takes a row to "no drug": limits cleared, fields "0", controls disabled.
    void ClearDrugRow(int row);
    void DoSliderDesireDoseChanged(int row);
    void DoSliderConcentrationChanged(int row);
    void DoPopupPumpSelected();

private:
    // The members of the seven drug-row arrays. Each knows its row, its Index,
    // and hands its events to the window's handler with itself, so one
    // handler serves every row. Inside MainWindow the accessor of the same
    // name hides each class: the type is spelled "class DrugPopupMenu".
    template <class Control>
    class RowControl : public Control {
    public:
        explicit RowControl(std::int32_t index) : index_(index)
        {
            if constexpr (std::is_base_of_v<QSlider, Control>) this->setOrientation(Qt::Horizontal);
            this->setProperty("Index", index);
        }
        std::int32_t Index() const { return index_; }

    private:
        const std::int32_t index_;
    };
    class DrugPopupMenu : public RowControl<FittingPopupMenu> {
    public:
        using RowControl::RowControl;
    };
    class DesiredDoseSlider : public RowControl<QSlider> {
    public:
        using RowControl::RowControl;
    };
    class DesiredDoseInfoLabel : public RowControl<FittingLabel> {
    public:
        using RowControl::RowControl;
    };
    class DesiredDoseTextField : public RowControl<DoubleTextField> {
    public:
        using RowControl::RowControl;
    };
    class ConcentrationSlider : public RowControl<QSlider> {
    public:
        using RowControl::RowControl;
    };
    class ConcentrationTextField : public RowControl<DoubleTextField> {
    public:
        using RowControl::RowControl;
    };
    class ActualDailyDoseTextField : public RowControl<DoubleTextField> {
    public:
        using RowControl::RowControl;
    };

    static constexpr int RowCount = 8;

    // The window and its controls, built from MainWindowLayout.
    void Layout();
    void CreateControls();
    QWidget* MakeControl(const MainWindowControl& design, int row, QWidget* parent, const QRect& rect,
                         QHash<QWidget*, QPoint>& origins);
    void AttachHandler(QWidget* control);
    // The design size where the screen has room for it; else the screen's
    // room, the content scrolling.
    void FitToScreen();
    bool Scrolls() const;
    void AddMenuHandlers();
    // True when the combination has no unsaved changes or the user lets them
    // go; the question ends with the action's own words.
    bool MayReplaceChangedCombination(const QString& anyway);
    void Event_Close();
    void Event_Open();

    template <class T>
    T* Find(const char* name) const { return Find<T>(QString::fromLatin1(name)); }
    template <class T>
    T* Find(const QString& name, int row = -1) const { return qobject_cast<T*>(Control(name, row)); }
    static bool InRow(int row) { return row >= 0 && row < RowCount; }
    void KeepCalculationControls();
    void Register(QWidget* control, const QString& name, int row = -1);
    void SetRowArraysToEightEntries();
    // The combination box with these texts, shown or hidden; unchanged after.
    void ShowNameAndInfo(const QString& name, const QString& info, bool shown);
    // A refill that puts each row's drug back, with the library's limits.
    // shownIDs holds each row's drug identifier, empty where the row has none.
    void RefillKeepingDrugs(const DrugList& drugs, const QStringList& shown, const QStringList& shownIDs);
    // The popups' names as last read, shared with them.
    std::optional<PackedTexts> readNames_;
    // What each row's popup showed when its change was last handled: the
    // drug's name and identifier.
    struct ShownDrug {
        QString Text;
        QString Key;
    };
    void RememberShownDrugs();
    void RememberShownDrug(int row);
    enum class DrugLookup { Found, Gone, Failed };
    // Reads the limits of the drug of that name into the row's values; of the
    // drug of that identifier too, when one is given.
    DrugLookup LoadDrugLimits(int row, const QString& name, const QString& id);
    void ShowStatus(const QString& status);
    // Runs a wired command with this window.
    void Run(const std::function<void(MainWindow&)>& command);

    // Handlers of the control events; a row member's handler takes its row
    // from the member.
    void DesiredDoseTextField_TextChange(class DesiredDoseTextField& control);
    void ConcentrationTextField_TextChange(class ConcentrationTextField& control);
    void DesiredDoseSlider_ValueChanged(class DesiredDoseSlider& control);
    void ConcentrationSlider_ValueChanged(class ConcentrationSlider& control);
    void DrugPopupMenu_Change(class DrugPopupMenu& control);
    void DrugPopupMenu_Open(class DrugPopupMenu& control);
    void PumpPopupMenu_Change();
    void PumpPopupMenu_Open();
    void ReservoirVolume_TextChange();
    void PTMPercentDailyDose_TextChange();
    void PTMLockoutHours_TextChange();
    void RefillIntervalWithoutPTM_TextChange();
    void RefillIntervalWithPTM_TextChange();
    void CurrentMedicationCombinationNameField_TextChange();
    void CurrentMedicationCombinationInfoField_TextChange();
    void CopyrightNameLabel_Open();

    UserMessages& messages_;
    ProgramLifetime& lifetime_;
    RecordHelpers& records_;
    const LineEnding& lines_;
    Menu& menus_;
    const Commands commands_;

    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    // The frame the window was last fitted with; a window manager tells it
    // only once the window is shown.
    QMargins fittedFrame_;
    bool screenWatched_ = false;
    QHash<QString, QList<QWidget*>> controls_;
    // The controls the calculation reads and writes, kept from the registry.
    struct RowControls {
        PopupMenu* popup = nullptr;
        QSlider* doseSlider = nullptr;
        FittingLabel* doseInfo = nullptr;
        DoubleTextField* dose = nullptr;
        QSlider* concentrationSlider = nullptr;
        DoubleTextField* concentration = nullptr;
        DoubleTextField* actual = nullptr;
    };
    RowControls rows_[RowCount];
    ShownDrug shownDrugs_[RowCount];
    DoubleTextField* rate_ = nullptr;
    IntegerTextField* reservoir_ = nullptr;
    IntegerTextField* percent_ = nullptr;
    IntegerTextField* lockout_ = nullptr;
    IntegerTextField* refillWithout_ = nullptr;
    IntegerTextField* refillWith_ = nullptr;
};
