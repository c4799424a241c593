#include "data/DrugHelperClass.h"

#include "data/CombinationWindow.h"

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

void DrugHelperClass::ShowImported(CombinationWindow& window, const QString&)
{
    window.SetDrugPopupMenu();
}
