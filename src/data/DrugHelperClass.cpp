/*
 * Supplies what is particular to drugs for the shared record export and import: the table, its key
 * column and the kind, the check of an incoming name, and the refresh of the drug popup.
 */
#include "data/DrugHelperClass.h"

#include "base/FieldValue.h"
#include "data/AppEnvironment.h"
#include "data/CombinationWindow.h"
#include "data/DatabaseFailure.h"
#include "data/DrugNameRule.h"

DrugHelperClass::DrugHelperClass(UserMessages& messages, const AppEnvironment& environment)
    : LibraryRecordHelperClass({QStringLiteral("Drugs"),
                                QStringLiteral("DrugID"),
                                QStringLiteral("Drug"),
                                QStringLiteral("Export drug...")},
                               messages, environment)
{
}

QString DrugHelperClass::ExportDrug(CombinationWindow&)
{
    return Export();
}

QString DrugHelperClass::ImportDrug(CombinationWindow& window)
{
    return Import(window);
}

QString DrugHelperClass::ShareEmailDrugNOTUSED(CombinationWindow&)
{
    return {};
}

QString DrugHelperClass::ImportRefusal(const RecordDictionary& record)
{
    DatabaseHelperClass& db = Environment().Database();
    const std::optional<QStringList> held = DrugNameRule::HeldNames(db);
    if (!held) {
        // A failed read must not pass for a library without names, which would let a duplicate in.
        // The fixed sentence steps in for an empty reason, since an empty answer here would mean
        // that the name is accepted.
        const QString reason = DatabaseFailure::Reason(db);
        return reason.isEmpty() ? QStringLiteral("The drug library could not be read.") : reason;
    }
    return Environment().DrugNames().Refusal(FieldValue::Text(record.Value(QStringLiteral("Name"))), *held);
}

void DrugHelperClass::ShowImported(CombinationWindow& window, const QString&)
{
    window.SetDrugPopupMenu();
}
