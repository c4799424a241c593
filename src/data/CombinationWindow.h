#pragma once

#include "base/RecordsByID.h"
#include "base/SelectDrug.h"

#include <QString>
#include <QVector>

#include <functional>

// What the record helpers need of the window that holds the open medication
// combination: the values a save stores, the changes of the open combination
// after a save, open, delete or import, and the popups' refills after a drug
// or pump was imported. The calculator's main window is the one at run time;
// the helpers see only this, so they do not depend on the widgets.
class CombinationWindow {
public:
    virtual ~CombinationWindow() = default;

    static QString UnsavedTitle() { return QStringLiteral("Unsaved Medication Combination"); }
    // The one test of "this row has a drug"; letter case is ignored.
    static bool IsSelectDrug(const QString& text) { return SelectDrug::Is(text); }
    static QString SelectDrugText() { return SelectDrug::Text(); }

    // ---- what a save reads
    virtual QString CombinationTitle() const = 0;
    // The open combination's identifier; empty when it has no row.
    virtual QString CombinationID() const = 0;
    virtual QString CombinationName() const = 0;
    virtual QString CombinationInfo() const = 0;
    // The text the row's drug popup shows.
    virtual QString RowDrugName(int row) const = 0;
    virtual double RowDose(int row) const = 0;
    virtual double RowConcentration(int row) const = 0;
    // The row's popup shows a drug, not "<Select Drug>" nor nothing.
    virtual bool RowHasDrug(int row) const = 0;
    // The drug values each row holds, as the combination stores them.
    enum class DrugValue { MaximumDose, StartingDose, MaximumConcentration, CommerciallyAvailable };
    virtual const QVector<double>& RowDrugValues(DrugValue which) const = 0;
    virtual const QVector<QString>& RowDrugInfos() const = 0;

    // ---- the open combination
    // A stored combination, opened or just saved under a new name: title and
    // fields from its Name and Info, its identifier, the record itself (kept
    // for Revert to Saved), the box shown, unchanged.
    virtual void ShowStoredCombination(const RecordPtr& stored) = 0;
    // The open combination's row was written over with what the window shows:
    // the row read back becomes the stored record, the name field the title,
    // and the combination is unchanged. Identifier, fields and box stay.
    virtual void ShowUpdatedCombination(const RecordPtr& stored) = 0;
    // A combination without a row: the unsaved title, no identifier, no
    // stored record; the fields and box stay as they are.
    virtual void ShowUnsavedCombination(bool changed) = 0;
    // A new combination: unsaved, fields empty, box hidden, unchanged.
    virtual void ShowNewCombination() = 0;
    // A new combination with every row cleared as well.
    virtual void MakeNewMedicationCombination() = 0;

    // What a load puts into the rows: the drug values stored with a
    // combination (never the library's), each row's dose, the independent
    // drug's concentration, and the combination's name and information.
    struct CombinationRows {
        QVector<double> DrugMaximumDose;
        QVector<double> DrugStartingDose;
        QVector<double> DrugMaximumConcentration;
        QVector<double> DrugCommerciallyAvailable;
        QVector<QString> DrugInfo;
        QVector<double> DrugDose;
        double DrugConcentration0 = 0;
        QString Name;
        QString Info;
    };
    // Sets one row's drug popup to the stored drug; false when it cannot.
    using DrugChoice = std::function<bool(int row)>;
    // Clears the rows and loads them, the popups' drug handling and the
    // calculation held until every row is set, then recalculates and shows
    // the name and information, unchanged. A row whose drug cannot be set
    // turns the window into a new combination instead, and gives false.
    virtual bool LoadRows(const CombinationRows& rows, const DrugChoice& chooseDrug) = 0;
    // Selects the drug of that name in the row and enables the row as its
    // popup then reads; false when no popup row has the name.
    virtual bool ShowDrugInRow(int row, const QString& name) = 0;
    // Whether the drug popups have a row the name finds as ShowDrugInRow
    // would find it.
    virtual bool ListsDrug(const QString& name) const = 0;
    // A drug just added to the library: appended to every row's popup, no
    // row's selection changed.
    virtual void AddDrugToPopups(const QString& name, const QString& id) = 0;

    // ---- after an import into the library
    virtual void SetDrugPopupMenu() = 0;
    // The popup refilled from the library with that pump selected and
    // applied, which makes it the calculator's pump.
    virtual void SetPumpPopupMenu(bool atOpen, const QString& pumpIDToSelect) = 0;
};
