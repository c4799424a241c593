/*
 * Builds the SQL text that creates each table; nothing here runs it. Three statements are fixed
 * texts, while the one for medication combinations is joined from the column list, so that list
 * alone decides the names, types and order of its columns.
 */
#include "base/DatabaseSchema.h"

#include <QStringList>

namespace DatabaseSchema {

QString AdminParametersStatement()
{
    return QStringLiteral("create table AdminParameters (AdminKey varchar, AdminValue varchar)");
}

QString DrugsStatement()
{
    // The adjacent pieces join into one text, so each but the last has to end in a comma and a
    // blank.
    return QStringLiteral("create table Drugs (DateTime TimeStamp, DrugID varchar, Name varchar, Info varchar, "
                          "MaximumConcentration double, MaximumDose double, StartingDose double, "
                          "CommerciallyAvailable double)");
}

QString PumpsStatement()
{
    return QStringLiteral("create table Pumps (DateTime TimeStamp, PumpID varchar, DefaultPump boolean, Name varchar, "
                          "Info varchar, Manufacturer varchar, Model varchar, Version varchar, Lifespan varchar, "
                          "HasPTM boolean, InfusionRate double, ReservoirVolume integer)");
}

QList<QPair<QString, QString>> MedicationCombinationColumns()
{
    const QString text = QStringLiteral("varchar");
    const QString number = QStringLiteral("double");
    // Four columns describe the combination itself. With eight for slot 0 and seven for each of
    // the other seven slots that makes 4 + 8 + 49 = 61; a column added in the loop adds one per
    // slot.
    QList<QPair<QString, QString>> columns = {
        {QStringLiteral("DateTime"), QStringLiteral("TimeStamp")},
        {QStringLiteral("MedicationCombinationID"), text},
        {QStringLiteral("Name"), text},
        {QStringLiteral("Info"), text},
    };
    for (int slot = 0; slot < DrugSlotCount; ++slot) {
        // The slot number ends each name, so slot 2 gives Drug2, DrugDose2 and so on to DrugInfo2.
        const QString n = QString::number(slot);
        columns.append({QStringLiteral("Drug") + n, text});
        columns.append({QStringLiteral("DrugDose") + n, number});
        // Stands between the dose and the maximum concentration, so from here on the columns of
        // slot 0 sit one place further along than those of other slots.
        if (slot == 0) columns.append({QStringLiteral("DrugConcentration0"), number});
        columns.append({QStringLiteral("DrugMaximumConcentration") + n, number});
        columns.append({QStringLiteral("DrugMaximumDose") + n, number});
        columns.append({QStringLiteral("DrugStartingDose") + n, number});
        columns.append({QStringLiteral("DrugCommerciallyAvailable") + n, number});
        columns.append({QStringLiteral("DrugInfo") + n, text});
    }
    return columns;
}

QString MedicationCombinationsStatement()
{
    QStringList definitions;
    // Names go in without quotes, so a new one must be a plain SQL identifier. The result begins
    // "DateTime TimeStamp, MedicationCombinationID varchar".
    for (const auto& [name, type] : MedicationCombinationColumns()) definitions.append(name + u' ' + type);
    return QStringLiteral("create table MedicationCombinations (") + definitions.join(QStringLiteral(", ")) + u')';
}

}  // namespace DatabaseSchema
