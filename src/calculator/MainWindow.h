#pragma once

#include "records/RecordDictionary.h"

#include <QList>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QGroupBox;

// The calculator's window. Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static MainWindow* Instance();
    static MainWindow* Existing();

    // The combination shown has unsaved changes.
    bool CurrentMedicationCombinationChanged = false;
    // Empty while the combination shown has never been saved.
    QString CurrentMedicationCombinationID;
    // The combination's record as last opened or saved.
    std::shared_ptr<RecordDictionary> CurrentMedicationCombinationDictionary;

    // Shown while a saved combination is open.
    QGroupBox* CurrentMedicationCombinationGroupBox() const { return combinationGroupBox_; }
    // Row 0 is the independent drug; "<Select Drug>" when no drug is chosen.
    QComboBox* DrugPopupMenu(int row) const { return drugPopups_.at(row); }

    bool FileCloseWindow_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow();
    void AddMenuHandlers();
    void Event_Close();

    QGroupBox* combinationGroupBox_;
    QList<QComboBox*> drugPopups_;
};
