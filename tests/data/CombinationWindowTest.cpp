/*
 * Runs the medication combination helper against a window made of plain members, so that saving
 * and loading are tested without a user interface. For a save the test fills the members, the
 * helper reads them through the CombinationWindow interface, and the stored row is then read back
 * from a real database. For a load the helper is given a record, and the window keeps the rows and
 * drug names it is handed. Both directions rest on the helper's column lists, which tell the
 * numeric columns from the text ones.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "base/DatabaseRecord.h"
#include "base/FieldValue.h"
#include "data/CombinationWindow.h"
#include "data/MedicationCombinationHelperClass.h"
#include "support/DatabaseFixture.h"

#include <QStringList>

namespace {

using H = MedicationCombinationHelperClass;

// A window without widgets: what the helper reads comes from these members,
// and what it changes is recorded.
class FakeCombinationWindow : public CombinationWindow {
public:
    // Starts as eight rows without a drug: each row has the placeholder name, zero for its dose
    // and its four values, and an empty info. The lists have to be filled here because the tests
    // assign to rows by index, and a QList must already hold an element that is assigned to.
    FakeCombinationWindow()
    {
        for (int row = 0; row < 8; ++row) {
            names.append(SelectDrugText());
            doses.append(0);
            for (auto& column : values) column.append(0);
            infos.append(QString());
        }
    }

    QString CombinationTitle() const override { return title; }
    QString CombinationID() const override { return id; }
    QString CombinationName() const override { return name; }
    QString CombinationInfo() const override { return info; }
    QString RowDrugName(int row) const override { return names.value(row); }
    double RowDose(int row) const override { return doses.value(row); }
    // Only row 0 has a concentration of its own; the other rows answer 0. The table matches this,
    // with a DrugConcentration0 column and none for the later rows.
    double RowConcentration(int row) const override { return row == 0 ? concentration : 0; }
    // A row counts as filled when its name differs from the placeholder, whatever doses or values
    // it still holds. The save test relies on this for row 1.
    bool RowHasDrug(int row) const override { return !IsSelectDrug(names.value(row)); }
    // The enumerator is the index into values, so the DrugValue enumerators must stay within 0 to
    // 3.
    const QVector<double>& RowDrugValues(DrugValue which) const override { return values[int(which)]; }
    const QVector<QString>& RowDrugInfos() const override { return infos; }

    void ShowStoredCombination(const RecordPtr& stored) override { shownStored = stored; }
    void ShowUpdatedCombination(const RecordPtr& stored) override { shownUpdated = stored; }
    void ShowUnsavedCombination(bool changed) override { unsaved.append(changed); }
    void ShowNewCombination() override { ++newCombinations; }
    // Counted together with ShowNewCombination, so a zero in newCombinations rules out both calls.
    void MakeNewMedicationCombination() override { ++newCombinations; }
    bool LoadRows(const CombinationRows& rows, const DrugChoice& chooseDrug) override
    {
        // Kept before the first drug is chosen, so loaded tells that the helper came this far even
        // if a row is then refused.
        loaded.append(rows);
        for (int row = 0; row < 8; ++row) {
            // The helper's callback decides on each row in turn, and the first refusal ends the
            // load with false. In a full load it leads to one ShowDrugInRow call for each of the
            // eight rows.
            if (!chooseDrug(row)) return false;
        }
        return true;
    }
    bool ShowDrugInRow(int, const QString& drug) override
    {
        // The row number is not kept. The rows are chosen in ascending order, so the position in
        // shownDrugs stands for the row.
        shownDrugs.append(drug);
        return true;
    }
    bool ListsDrug(const QString&) const override { return true; }
    void AddDrugToPopups(const QString&, const QString&) override {}
    void SetDrugPopupMenu() override {}
    void SetPumpPopupMenu(bool, const QString&) override {}

    QString title = QStringLiteral("Stored");
    QString id, name, info;
    QStringList names;
    QVector<double> doses;
    double concentration = 0;
    QVector<double> values[4];
    QVector<QString> infos;

    RecordPtr shownStored, shownUpdated;
    QList<bool> unsaved;
    int newCombinations = 0;
    QList<CombinationRows> loaded;
    QStringList shownDrugs;
};

class CombinationWindowTest : public DatabaseFixture {
protected:
    // A stored combination with no drugs, under the identifier.
    void StoreEmptyCombination(const QString& id)
    {
        DatabaseRecord row;
        row.Column(QStringLiteral("DateTime"), QStringLiteral("2020-01-01 00:00:00"));
        row.Column(QStringLiteral("MedicationCombinationID"), id);
        // Each loaded column gets a value of its kind, 0.0 or an empty text, so that no column is
        // left NULL in the stored row.
        const QStringList numeric = H::NumericColumns();
        for (const QString& column : H::LoadedColumns())
            row.Column(column, numeric.contains(column) ? QVariant(0.0) : QVariant(QString()));
        db().InsertRecord(QStringLiteral("MedicationCombinations"), row);
        // The insert is part of an open transaction until this commit.
        db().TransactionCommit();
        ASSERT_FALSE(db().GetDatabaseError());
    }
    RecordPtr StoredRow(const QString& id)
    {
        const auto rows = db().SQLSelect(
            QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID = ?"), {id});
        // Null both when the query failed and when no row has the identifier; the caller asserts
        // on it before reading a column.
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }
};

TEST_F(CombinationWindowTest, SaveStoresWhatTheWindowHoldsAndHandsBackTheRow)
{
    OpenFresh();
    StoreEmptyCombination(QStringLiteral("C1"));
    FakeCombinationWindow window;
    // The identifier of the row stored above, so the save has an existing row to update.
    window.id = QStringLiteral("C1");
    window.name = QStringLiteral("Evening");
    window.info = QStringLiteral("two drugs");
    window.names[0] = QStringLiteral("Morphine");
    window.doses[0] = 2.5;
    window.concentration = 10;
    // The enumerator picks the kind of value and the second index the row: this is the maximum
    // dose of row 0, expected back in DrugMaximumDose0.
    window.values[int(CombinationWindow::DrugValue::MaximumDose)][0] = 15;
    window.infos[0] = QStringLiteral("opioid");
    // Row 1 is left without a drug between two filled ones. The drug must come back in Drug2,
    // which shows that the save keeps row numbers and does not close the gap.
    window.names[2] = QStringLiteral("Clonidine");
    window.doses[2] = 0.15;
    // Values a row without a drug still holds are not stored.
    window.values[int(CombinationWindow::DrugValue::StartingDose)][1] = 7;
    window.infos[1] = QStringLiteral("left over");

    H helper(app(), app());
    EXPECT_EQ(helper.SaveMedicationCombination(window), QStringLiteral("Success. medication combination saved"));

    ASSERT_TRUE(window.shownUpdated);
    const RecordPtr stored = StoredRow(QStringLiteral("C1"));
    ASSERT_TRUE(stored);
    const RecordDictionary& row = *stored;
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("Name"))), QStringLiteral("Evening"));
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("Info"))), QStringLiteral("two drugs"));
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("Drug0"))), QStringLiteral("Morphine"));
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("Drug2"))), QStringLiteral("Clonidine"));
    EXPECT_DOUBLE_EQ(row.Value(QStringLiteral("DrugDose0")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(row.Value(QStringLiteral("DrugDose2")).toDouble(), 0.15);
    EXPECT_DOUBLE_EQ(row.Value(QStringLiteral("DrugConcentration0")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(row.Value(QStringLiteral("DrugMaximumDose0")).toDouble(), 15);
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("DrugInfo0"))), QStringLiteral("opioid"));
    // Row 1 held 7 and "left over", but its name is the placeholder, so the stored row has 0 here
    // and an empty info below.
    EXPECT_DOUBLE_EQ(row.Value(QStringLiteral("DrugStartingDose1")).toDouble(), 0);
    EXPECT_EQ(FieldValue::Text(row.Value(QStringLiteral("DrugInfo1"))), QString());
    EXPECT_EQ(FieldValue::Text(window.shownUpdated->Value(QStringLiteral("Name"))), QStringLiteral("Evening"));
    // A save answers through ShowUpdatedCombination alone; ShowStoredCombination is not called for
    // it.
    EXPECT_FALSE(window.shownStored);
}

TEST_F(CombinationWindowTest, LoadHandsTheStoredRowsToTheWindow)
{
    auto record = std::make_shared<RecordDictionary>();
    const QStringList numeric = H::NumericColumns();
    for (const QString& column : H::LoadedColumns())
        record->SetValue(column, numeric.contains(column) ? QVariant(0.0) : QVariant(QString()));
    record->SetValue(QStringLiteral("Name"), QStringLiteral("Night"));
    record->SetValue(QStringLiteral("Drug0"), QStringLiteral("Morphine"));
    // Given as text although the column is numeric: the helper has to turn "1.5" into the number
    // 1.5 that the window receives. The maximum concentration below is given as a number.
    record->SetValue(QStringLiteral("DrugDose0"), QStringLiteral("1.5"));
    record->SetValue(QStringLiteral("DrugMaximumConcentration0"), 25.0);

    FakeCombinationWindow window;
    H helper(app(), app());
    ASSERT_TRUE(helper.OpenMedicationCombinationSubFunction(window, record));

    // One LoadRows call carries all rows together; the drug names follow one by one through the
    // callback.
    ASSERT_EQ(window.loaded.size(), 1);
    const CombinationWindow::CombinationRows& rows = window.loaded.first();
    EXPECT_EQ(rows.Name, QStringLiteral("Night"));
    EXPECT_DOUBLE_EQ(rows.DrugDose.value(0), 1.5);
    EXPECT_DOUBLE_EQ(rows.DrugMaximumConcentration.value(0), 25);
    // A row stored without a name shows "<Select Drug>".
    ASSERT_EQ(window.shownDrugs.size(), 8);
    EXPECT_EQ(window.shownDrugs.at(0), QStringLiteral("Morphine"));
    for (int row = 1; row < 8; ++row) EXPECT_EQ(window.shownDrugs.at(row), CombinationWindow::SelectDrugText()) << row;
}

// The record has all loaded columns but DrugInfo5, a column of a late row. The load must notice
// the gap before it calls LoadRows, otherwise the window would be left showing half of a
// combination.
TEST_F(CombinationWindowTest, ARecordLackingAColumnLeavesTheWindowAlone)
{
    auto record = std::make_shared<RecordDictionary>();
    for (const QString& column : H::LoadedColumns()) {
        if (column != QStringLiteral("DrugInfo5")) record->SetValue(column, QString());
    }
    FakeCombinationWindow window;
    H helper(app(), app());
    EXPECT_FALSE(helper.OpenMedicationCombinationSubFunction(window, record));
    EXPECT_TRUE(window.loaded.isEmpty());
    EXPECT_TRUE(window.shownDrugs.isEmpty());
    // Nor does the helper fall back to an empty new combination.
    EXPECT_EQ(window.newCombinations, 0);
}

}  // namespace
