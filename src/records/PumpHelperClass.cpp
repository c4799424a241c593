/*
 * Ties the pump table to the shared record import and export. The constructor gives the base class
 * the table, key and file names and the columns that need special treatment, and two overrides
 * supply what is particular to pumps: one changes an imported row, the other makes a pump the
 * current one in the calculator window.
 */
#include "records/PumpHelperClass.h"

#include "app/NumberText.h"
#include "calculator/MainWindow.h"

PumpHelperClass::PumpHelperClass(UserMessages& messages, const AppEnvironment& environment)
    : LibraryRecordHelperClass({QStringLiteral("Pumps"),
                                QStringLiteral("PumpID"),
                                QStringLiteral("Pump"),
                                QStringLiteral("Export pump..."),
                                {{QStringLiteral("InfusionRate"), NumberText::FourDecimals.toString()},
                                 {QStringLiteral("ReservoirVolume"), NumberText::WholeNumber.toString()}},
                                {},
                                {QStringLiteral("DefaultPump"), QStringLiteral("HasPTM")}},
                               messages, environment)
{
}

QString PumpHelperClass::ExportPump(MainWindow&)
{
    return Export();
}

QString PumpHelperClass::ImportPump(MainWindow& window)
{
    return Import(window);
}

QString PumpHelperClass::ShareEmailPumpNOTUSED(MainWindow&)
{
    return {};
}

void PumpHelperClass::PrepareImportedRow(DatabaseRecord& row)
{
    // Overwrites whatever the row held, so a pump that was the default where it was exported
    // arrives as an ordinary one.
    row.Column(QStringLiteral("DefaultPump"), false);
}

void PumpHelperClass::ShowImported(MainWindow& window, const QString& id)
{
    window.SetPumpPopupMenu(false, id);
    // The ID is set even when the window has no pump dictionary; the current row is then null.
    window.CurrentPumpID = id;
    // The stored row, shared with the popup's list.
    window.CurrentPumpDictionary = window.PumpsDictionary ? window.PumpsDictionary->Value(id) : nullptr;
}
