/*
 * Fits the shared record export and import to the Pumps table: the constructor hands the base
 * class the table's names and captions, and the overrides add the steps peculiar to pumps.
 */
#include "data/PumpHelperClass.h"

#include "base/PumpDescription.h"
#include "data/CombinationWindow.h"

PumpHelperClass::PumpHelperClass(UserMessages& messages, const AppEnvironment& environment)
    : LibraryRecordHelperClass({QStringLiteral("Pumps"),
                                QStringLiteral("PumpID"),
                                QStringLiteral("Pump"),
                                QStringLiteral("Export pump..."),
                                // Pumps share names ("Synchromed II"): listed as the popup names them.
                                [](const RecordDictionary& pump) {
                                    // from and to bound the part of the title kept in view, and
                                    // travel with it as KeptFrom and KeptTo.
                                    const auto [from, to] = PumpDescription::TitleName(pump);
                                    return RecordExchange::Listed {PumpDescription::Title(pump), from, to};
                                }},
                               messages, environment)
{
}

QString PumpHelperClass::ExportPump(CombinationWindow&)
{
    return Export();
}

QString PumpHelperClass::ImportPump(CombinationWindow& window)
{
    return Import(window);
}

QString PumpHelperClass::ShareEmailPumpNOTUSED(CombinationWindow&)
{
    return {};
}

void PumpHelperClass::PrepareImportedRow(DatabaseRecord& row)
{
    // Written whatever the file held, since the pump table accepts a file that sets DefaultPump to
    // 1 or leaves it out.
    row.Column(QStringLiteral("DefaultPump"), false);
}

void PumpHelperClass::ShowImported(CombinationWindow& window, const QString& id)
{
    window.SetPumpPopupMenu(false, id);
}
