#include "data/DrugHelperClass.h"

#include "base/NumberText.h"
#include "data/CombinationWindow.h"
#include "base/SelectDrug.h"

DrugHelperClass::DrugHelperClass(UserMessages& messages, const AppEnvironment& environment)
    : LibraryRecordHelperClass({QStringLiteral("Drugs"),
                                QStringLiteral("DrugID"),
                                QStringLiteral("Drug"),
                                QStringLiteral("Export drug..."),
                                {{QStringLiteral("MaximumConcentration"), NumberText::FourDecimals.toString()},
                                 {QStringLiteral("MaximumDose"), NumberText::FourDecimals.toString()},
                                 {QStringLiteral("StartingDose"), NumberText::FourDecimals.toString()},
                                 {QStringLiteral("CommerciallyAvailable"), NumberText::FourDecimals.toString()}},
                                // A drug so named could never be chosen in a popup.
                                {SelectDrug::Text()}},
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

void DrugHelperClass::ShowImported(CombinationWindow& window, const QString&)
{
    window.SetDrugPopupMenu();
}
