#include "data/MedicationCombinationHelperClass.h"

#include "base/AppConstants.h"
#include "data/AppEnvironment.h"
#include "base/NumberText.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugNameRule.h"
#include "base/FieldValue.h"
#include "data/CombinationWindow.h"
#include "data/RecordExchange.h"
#include "data/RecordMembers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString Table = QStringLiteral("MedicationCombinations");
const QString IDColumn = QStringLiteral("MedicationCombinationID");
constexpr int Rows = 8;

// The per-row columns of a combination besides the drug's name and dose.
const QStringList ParameterPrefixes = {QStringLiteral("DrugMaximumDose"), QStringLiteral("DrugStartingDose"),
                                       QStringLiteral("DrugMaximumConcentration"),
                                       QStringLiteral("DrugCommerciallyAvailable")};

const QVector<double>& Parameter(const CombinationWindow& window, int which)
{
    using V = CombinationWindow::DrugValue;
    switch (which) {
    case 0: return window.RowDrugValues(V::MaximumDose);
    case 1: return window.RowDrugValues(V::StartingDose);
    case 2: return window.RowDrugValues(V::MaximumConcentration);
    default: return window.RowDrugValues(V::CommerciallyAvailable);
    }
}

// What both saves store, in the order they write it: every column but the
// identifier, from the window.
RecordDictionary WindowValues(const CombinationWindow& window, const QString& dateTime, const QString& name, const QString& info)
{
    using H = MedicationCombinationHelperClass;
    RecordDictionary values;
    values.SetValue(QStringLiteral("DateTime"), dateTime);
    // Stored as every name is: "Standard " and "Standard" would be listed alike.
    values.SetValue(QStringLiteral("Name"), RecordMembers::StoredName(name));
    values.SetValue(QStringLiteral("Info"), info);
    const QStringList drugs = H::MakeDrugArray(QStringLiteral("Drug"));
    for (int row = 0; row < Rows; ++row) values.SetValue(drugs.at(row), window.RowDrugName(row));
    const QStringList doses = H::MakeDrugArray(QStringLiteral("DrugDose"));
    for (int row = 0; row < Rows; ++row) values.SetValue(doses.at(row), window.RowDose(row));
    values.SetValue(QStringLiteral("DrugConcentration0"), window.RowConcentration(0));
    // A row without a drug stores no drug values, whatever an earlier drug
    // of that row left in the window's lists.
    for (int which = 0; which < ParameterPrefixes.size(); ++which) {
        const QStringList columns = H::MakeDrugArray(ParameterPrefixes.at(which));
        for (int row = 0; row < Rows; ++row)
            values.SetValue(columns.at(row), window.RowHasDrug(row) ? Parameter(window, which).value(row) : 0.0);
    }
    const QStringList infos = H::MakeDrugArray(QStringLiteral("DrugInfo"));
    for (int row = 0; row < Rows; ++row)
        values.SetValue(infos.at(row), window.RowHasDrug(row) ? window.RowDrugInfos().value(row) : QString());
    return values;
}

// A stored value read as the window reads numbers: through its text.
double NumberFromText(const RecordDictionary& record, const QString& column)
{
    return NumberText::LeadingNumber(FieldValue::Text(record.Value(column)));
}

// What a load puts into the window's rows, read from a stored row.
CombinationWindow::CombinationRows StoredRows(const RecordDictionary& record)
{
    using H = MedicationCombinationHelperClass;
    CombinationWindow::CombinationRows rows;
    QVector<double>* parameters[] = {&rows.DrugMaximumDose, &rows.DrugStartingDose, &rows.DrugMaximumConcentration,
                                     &rows.DrugCommerciallyAvailable};
    for (int which = 0; which < ParameterPrefixes.size(); ++which) {
        for (const QString& column : H::MakeDrugArray(ParameterPrefixes.at(which)))
            parameters[which]->append(NumberFromText(record, column));
    }
    for (const QString& column : H::MakeDrugArray(QStringLiteral("DrugInfo")))
        rows.DrugInfo.append(FieldValue::Text(record.Value(column)));
    for (const QString& column : H::MakeDrugArray(QStringLiteral("DrugDose")))
        rows.DrugDose.append(NumberFromText(record, column));
    rows.DrugConcentration0 = NumberFromText(record, QStringLiteral("DrugConcentration0"));
    rows.Name = FieldValue::Text(record.Value(QStringLiteral("Name")));
    rows.Info = FieldValue::Text(record.Value(QStringLiteral("Info")));
    return rows;
}

bool IsUnsavedTitle(const QString& title)
{
    return title.compare(CombinationWindow::UnsavedTitle(), Qt::CaseInsensitive) == 0;
}

// The stored row of the identifier, read back before the write is committed.
RecordPtr ReadBack(DatabaseHelperClass& db, const QString& id)
{
    const auto rows = db.SQLSelect(QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID = ?"),
                                   {id});
    if (db.GetDatabaseError()) return nullptr;
    return RecordExchange::LastRow(rows);
}

}  // namespace

// ---------------------------------------------------------------- saving

QString MedicationCombinationHelperClass::SaveMedicationCombination(CombinationWindow& window)
{
    const QString failed = QStringLiteral("Error. medication combination not saved");
    if (IsUnsavedTitle(window.CombinationTitle())) return SaveMedicationCombinationAs(window, false);

    DatabaseHelperClass& db = environment_->Database();
    const QString now = AppConstants::SQLDateTimeString(environment_->Clock());
    const QString id = window.CombinationID();
    const RecordDictionary values = WindowValues(window, now, window.CombinationName(), window.CombinationInfo());
    if (!RecordExchange::AllFinite(values)) return failed;

    QStringList assignments;
    QVariantList bound;
    for (qsizetype i = 0; i < values.Count(); ++i) {
        assignments.append(values.KeyAt(i) + QStringLiteral(" = ?"));
        bound.append(values.ValueAt(i));
    }
    bound.append(id);
    db.SQLExecute(QStringLiteral("UPDATE MedicationCombinations SET ") + assignments.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE MedicationCombinationID = ?"),
                  bound);
    if (db.GetDatabaseError()) return AppConstants::WithReason(failed, DatabaseFailure::RollBack(db));
    // The update counts only when the row reads back with this save's moment;
    // until then nothing is committed, so a refusal leaves the row as it was.
    const RecordPtr stored = ReadBack(db, id);
    if (!stored || FieldValue::Text(stored->Value(QStringLiteral("DateTime"))) != now)
        return AppConstants::WithReason(failed, DatabaseFailure::RollBack(db));
    if (QString reason; !db.CommitOrRollBack(&reason)) return AppConstants::WithReason(failed, reason);

    window.ShowUpdatedCombination(stored);
    return QStringLiteral("Success. medication combination saved");
}

QString MedicationCombinationHelperClass::SaveMedicationCombinationAs(CombinationWindow& window, bool copyOnly)
{
    const QString failed = QStringLiteral("Error. Medication combination not saved");
    DatabaseHelperClass& db = environment_->Database();

    const QString name = window.CombinationName();
    const QString info = window.CombinationInfo();
    const NameInfoAnswer answer = messages_->AskNameAndInfo(
        QStringLiteral("Save medication combination as..."),
        name.isEmpty() ? QStringLiteral("<NAME>") : name + QStringLiteral(" <COPY>"),
        info.isEmpty() ? QStringLiteral("<INFO>") : info + QStringLiteral(" <COPY>"));
    if (!answer.Saved) return {};

    const QString id = db.GetUniqueIDForTable(Table, IDColumn, environment_->HardwareAddress());
    // The lookup of the identifier is the first to find the file held.
    if (id.isEmpty()) return AppConstants::WithReason(failed, DatabaseFailure::Reason(db));
    const RecordDictionary values =
        WindowValues(window, AppConstants::SQLDateTimeString(environment_->Clock()), answer.Name, answer.Info);
    if (!RecordExchange::AllFinite(values)) return failed;

    DatabaseRecord record;
    record.Column(values.KeyAt(0), values.ValueAt(0));
    record.Column(IDColumn, id);
    for (qsizetype i = 1; i < values.Count(); ++i) record.Column(values.KeyAt(i), values.ValueAt(i));
    db.InsertRecord(Table, record);
    if (db.GetDatabaseError()) return AppConstants::WithReason(failed, DatabaseFailure::RollBack(db));

    QString reason;
    if (copyOnly) {
        return db.CommitOrRollBack(&reason) ? QStringLiteral("Success. Medication combination saved")
                                                   : AppConstants::WithReason(failed, reason);
    }

    const RecordPtr stored = ReadBack(db, id);
    if (!stored) return AppConstants::WithReason(failed, DatabaseFailure::RollBack(db));
    if (!db.CommitOrRollBack(&reason)) return AppConstants::WithReason(failed, reason);

    window.ShowStoredCombination(stored);
    return QStringLiteral("Success. Medication combination saved");
}

// ---------------------------------------------------------------- opening

QString MedicationCombinationHelperClass::OpenMedicationCombination(CombinationWindow& window)
{
    const QString failed = QStringLiteral("Error. Medication combination not opened");
    const RecordExchange::Picked picked = RecordExchange::PickStoredRecord(
        environment_->Database(), *messages_, Table, IDColumn, QStringLiteral("Open medication combination..."),
        QStringLiteral("Open"));
    if (!picked.record) return RecordExchange::PickFailed(picked, failed);
    // A half-loaded window must never take the chosen combination's identity:
    // a later Save would overwrite the stored row with it.
    if (!OpenMedicationCombinationSubFunction(window, picked.record))
        return AppConstants::WithReason(failed, loadFailureReason_);
    window.ShowStoredCombination(picked.record);
    return {};
}

QStringList MedicationCombinationHelperClass::LoadedColumns()
{
    QStringList columns = {QStringLiteral("Name"), QStringLiteral("Info"), QStringLiteral("DrugConcentration0")};
    for (const QString& prefix : ParameterPrefixes) columns += MakeDrugArray(prefix);
    columns += MakeDrugArray(QStringLiteral("DrugInfo"));
    columns += MakeDrugArray(QStringLiteral("Drug"));
    columns += MakeDrugArray(QStringLiteral("DrugDose"));
    return columns;
}

QStringList MedicationCombinationHelperClass::NumericColumns()
{
    QStringList columns = {QStringLiteral("DrugConcentration0")};
    for (const QString& prefix : ParameterPrefixes) columns += MakeDrugArray(prefix);
    columns += MakeDrugArray(QStringLiteral("DrugDose"));
    return columns;
}

bool MedicationCombinationHelperClass::OpenMedicationCombinationSubFunction(CombinationWindow& window, RecordPtr record)
{
    loadFailureReason_.clear();
    if (!record) return false;
    for (const QString& column : LoadedColumns()) {
        if (!record->HasKey(column)) return false;
    }
    // A dose or drug limit that reads as no finite number is refused before
    // the window changes.
    for (const QString& column : NumericColumns()) {
        if (!std::isfinite(NumberFromText(*record, column))) return false;
    }

    // The only write of a load comes first: a library that cannot take the
    // drugs it lacks (another program holds the database) leaves the window
    // as it was.
    if (!AddMissingDrugs(window, *record)) return false;
    return window.LoadRows(StoredRows(*record),
                           [&](int row) { return PopulateDrugControlsForPopupMenu(window, *record, row); });
}

QString MedicationCombinationHelperClass::RowDrugName(const RecordDictionary& record, int row)
{
    // A row stored without a name holds no drug, as "<Select Drug>" says:
    // a nameless drug is never added to the library.
    const QString name = FieldValue::Text(record.Value(QStringLiteral("Drug") + QString::number(row)));
    return name.trimmed().isEmpty() ? CombinationWindow::SelectDrugText() : name;
}

std::optional<DatabaseRecord> MedicationCombinationHelperClass::StoredDrug(const RecordDictionary& record, int row,
                                                                           const QString& name, const QString& id)
{
    const QString n = QString::number(row);
    DatabaseRecord drug;
    drug.Column(QStringLiteral("DateTime"), AppConstants::SQLDateTimeString(environment_->Clock()));
    drug.Column(QStringLiteral("DrugID"), id);
    drug.Column(QStringLiteral("Name"), name);
    drug.Column(QStringLiteral("Info"), FieldValue::Text(record.Value(QStringLiteral("DrugInfo") + n)));
    drug.Column(QStringLiteral("MaximumConcentration"), NumberFromText(record, QStringLiteral("DrugMaximumConcentration") + n));
    drug.Column(QStringLiteral("MaximumDose"), NumberFromText(record, QStringLiteral("DrugMaximumDose") + n));
    drug.Column(QStringLiteral("StartingDose"), NumberFromText(record, QStringLiteral("DrugStartingDose") + n));
    drug.Column(QStringLiteral("CommerciallyAvailable"),
                NumberFromText(record, QStringLiteral("DrugCommerciallyAvailable") + n));
    if (!RecordExchange::AllFinite(drug.Columns())) return std::nullopt;
    return drug;
}

bool MedicationCombinationHelperClass::AddMissingDrugs(CombinationWindow& window, const RecordDictionary& record)
{
    // Each name once, as a load would add it: the first row that names it.
    QList<QPair<QString, DatabaseRecord>> missing;
    DatabaseHelperClass& db = environment_->Database();
    std::optional<QStringList> held;
    for (int row = 0; row < Rows; ++row) {
        const QString name = LoadedDrugName(window, record, row);
        if (CombinationWindow::IsSelectDrug(name) || window.ListsDrug(name)) continue;
        if (std::any_of(missing.cbegin(), missing.cend(), [&](const auto& drug) {
                return drug.first.compare(name, Qt::CaseInsensitive) == 0;
            }))
            continue;
        // A drug comes into the library by its rule for names, as any does.
        if (!held) held = DrugNameRule::HeldNames(db);
        if (!held) {
            loadFailureReason_ = DatabaseFailure::RollBack(db);
            return false;
        }
        if (const QString refusal = environment_->DrugNames().Refusal(name, *held); !refusal.isEmpty()) {
            db.TransactionRollback();
            loadFailureReason_ = refusal;
            return false;
        }
        held->append(name);
        const QString id =
            db.GetUniqueIDForTable(QStringLiteral("Drugs"), QStringLiteral("DrugID"), environment_->HardwareAddress());
        if (id.isEmpty()) {
            loadFailureReason_ = DatabaseFailure::RollBack(db);
            return false;
        }
        const std::optional<DatabaseRecord> drug = StoredDrug(record, row, name, id);
        if (!drug) {
            db.TransactionRollback();
            return false;
        }
        db.InsertRecord(QStringLiteral("Drugs"), *drug);
        if (db.GetDatabaseError()) {
            loadFailureReason_ = DatabaseFailure::RollBack(db);
            return false;
        }
        missing.append({name, *drug});
    }
    if (missing.isEmpty()) return true;
    if (!db.CommitOrRollBack(&loadFailureReason_)) return false;
    for (const auto& drug : missing)
        window.AddDrugToPopups(drug.first, FieldValue::Text(drug.second.Columns().Value(QStringLiteral("DrugID"))));
    return true;
}

bool MedicationCombinationHelperClass::PopulateDrugControlsForPopupMenu(CombinationWindow& window,
                                                                        const RecordDictionary& record, int row)
{
    // The drug of that very name; letter case is ignored only when the
    // library has no drug named exactly so. A drug the library lacked was
    // added to it before the rows were loaded.
    return window.ShowDrugInRow(row, LoadedDrugName(window, record, row));
}

QString MedicationCombinationHelperClass::LoadedDrugName(const CombinationWindow& window, const RecordDictionary& record,
                                                         int row)
{
    // The name as the record holds it where the library lists it so (a
    // library row stored before names were composed); else as names are
    // stored, so that an accent written as a letter and a mark finds its drug.
    const QString name = RowDrugName(record, row);
    if (CombinationWindow::IsSelectDrug(name) || window.ListsDrug(name)) return name;
    return RecordMembers::StoredName(name);
}

// ---------------------------------------------------------------- deleting

QString MedicationCombinationHelperClass::DeleteMedicationCombination(CombinationWindow& window)
{
    return Delete(window, false);
}

QString MedicationCombinationHelperClass::DeleteMedicationCombinationOLD(CombinationWindow& window)
{
    return Delete(window, true);
}

QString MedicationCombinationHelperClass::Delete(CombinationWindow& window, bool keepDrugRows)
{
    const QString failed = QStringLiteral("Error. Medication combination not deleted");
    const RecordExchange::Picked picked = RecordExchange::PickStoredRecord(
        environment_->Database(), *messages_, Table, IDColumn, QStringLiteral("Delete medication combination..."),
        QStringLiteral("Delete"));
    if (!picked.record) return RecordExchange::PickFailed(picked, failed);
    const QString id = FieldValue::Text(picked.record->Value(IDColumn));

    DatabaseHelperClass& db = environment_->Database();
    db.SQLExecute(QStringLiteral("DELETE FROM MedicationCombinations WHERE MedicationCombinationID = ?"), {id});
    if (QString reason; !db.CommitOrRollBack(&reason)) return AppConstants::WithReason(failed, reason);

    if (window.CombinationID().compare(id, Qt::CaseInsensitive) == 0) {
        if (!keepDrugRows) {
            window.MakeNewMedicationCombination();
        } else {
            window.ShowNewCombination();
        }
    }
    return QStringLiteral("Success. Medication combination deleted");
}

// ---------------------------------------------------------------- record files

QString MedicationCombinationHelperClass::ExportMedicationCombination(CombinationWindow&)
{
    const RecordExchange::Picked picked = RecordExchange::PickStoredRecord(
        environment_->Database(), *messages_, Table, IDColumn, QStringLiteral("Export medication combination..."),
        QStringLiteral("Export"));
    if (!picked.record)
        return RecordExchange::PickFailed(picked, QStringLiteral("Error. Medication combination not exported"));
    return RecordExchange::ExportToFile(environment_->Clock(), environment_->Files(), *picked.record,
                                        QStringLiteral("Medication Combination"));
}

QString MedicationCombinationHelperClass::ImportMedicationCombination(CombinationWindow& window)
{
    const RecordExchange::Imported imported =
        RecordExchange::ImportFromFile(environment_->Files(), QStringLiteral("Medication Combination"));
    if (!imported.record) return imported.status;
    // A load that fails part way leaves a new unsaved combination, never the
    // previous combination's identity over half-loaded rows.
    if (!OpenMedicationCombinationSubFunction(window, imported.record))
        return RecordExchange::ImportRefused(loadFailureReason_);
    window.ShowUnsavedCombination(true);
    return QStringLiteral("Success. File imported properly.");
}

// ---------------------------------------------------------------- column names

QStringList MedicationCombinationHelperClass::MakeDrugArray(const QString& prefix)
{
    return MakeDrugArray(prefix, QString());
}

QStringList MedicationCombinationHelperClass::MakeDrugArray(const QString& prefix, const QString& suffix)
{
    return MakeDrugArray1(prefix, Rows, suffix);
}

QStringList MedicationCombinationHelperClass::MakeDrugArray1(const QString& prefix, int count, const QString& suffix)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names.append(prefix + QString::number(i) + suffix);
    return names;
}

QString MedicationCombinationHelperClass::ShareEmailMedicationCombinationNOTUSED(CombinationWindow&)
{
    return {};
}
