/*
 * Carries single drugs between record files and the drug library by handing export and import to
 * the base class under names of their own. Neither method adds work to the base call, and
 * ExportDrug leaves its window unused.
 */
#include "records/DrugHelperClass.h"

#include "calculator/MainWindow.h"

DrugHelperClass::DrugHelperClass()
    : LibraryRecordHelperClass({QStringLiteral("Drugs"),
                                QStringLiteral("DrugID"),
                                QStringLiteral("Drug"),
                                QStringLiteral("Export drug..."),
                                {{QStringLiteral("MaximumConcentration"), QStringLiteral("####.0000")},
                                 {QStringLiteral("MaximumDose"), QStringLiteral("####.0000")},
                                 {QStringLiteral("StartingDose"), QStringLiteral("####.0000")},
                                 {QStringLiteral("CommerciallyAvailable"), QStringLiteral("####.0000")}},
                                // A drug so named could never be chosen in a popup.
                                {MainWindow::SelectDrugText()}})
{
}

QString DrugHelperClass::ExportDrug(MainWindow&)
{
    return Export();
}

QString DrugHelperClass::ImportDrug(MainWindow& window)
{
    return Import(window);
}

// Touches neither the library nor the window, and the null string it returns carries no result.
QString DrugHelperClass::ShareEmailDrugNOTUSED(MainWindow&)
{
    return {};
}

// The id goes unused because SetDrugPopupMenu takes no argument naming the drug.
void DrugHelperClass::ShowImported(MainWindow& window, const QString&)
{
    window.SetDrugPopupMenu();
}
