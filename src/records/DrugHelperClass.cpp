#include "records/DrugHelperClass.h"

#include "calculator/MainWindow.h"

DrugHelperClass::DrugHelperClass()
    : LibraryRecordHelperClass({QStringLiteral("Drugs"), QStringLiteral("DrugID"), QStringLiteral("Drug"),
                                QStringLiteral("Export drug...")})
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

QString DrugHelperClass::ShareEmailDrugNOTUSED(MainWindow&)
{
    return {};
}

void DrugHelperClass::ShowImported(MainWindow& window, const QString&)
{
    window.SetDrugPopupMenu();
}
