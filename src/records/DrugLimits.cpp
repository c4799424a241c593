/*
 * Decides whether a drug's limits can be used. The two record overloads only fetch three numbers
 * under their own column names and pass them to the overload that takes doubles, so the rules and
 * their wording stand in one place.
 */
#include "records/DrugLimits.h"

#include "database/FieldValue.h"

namespace DrugLimits {

QString Refusal(double maximumConcentration, double maximumDose, double startingDose)
{
    // Written so that a value that is no number at all is refused too.
    if (!(maximumDose > 0) || !(maximumConcentration > 0))
        return QStringLiteral("The maximum dose and the maximum concentration must be above 0.");
    // Equal values pass: a maximum dose of 5 accepts a starting dose of 5 and refuses 5.1.
    if (startingDose > maximumDose) return QStringLiteral("The starting dose cannot be above the maximum dose.");
    return {};
}

QString Refusal(const RecordDictionary& drug)
{
    return Refusal(FieldValue::Double(drug.Value(QStringLiteral("MaximumConcentration"))),
                   FieldValue::Double(drug.Value(QStringLiteral("MaximumDose"))),
                   FieldValue::Double(drug.Value(QStringLiteral("StartingDose"))));
}

QString RowRefusal(const RecordDictionary& combination, int row)
{
    // The row number is appended as plain digits, so row 2 reads "DrugMaximumDose2".
    const QString n = QString::number(row);
    return Refusal(FieldValue::Double(combination.Value(QStringLiteral("DrugMaximumConcentration") + n)),
                   FieldValue::Double(combination.Value(QStringLiteral("DrugMaximumDose") + n)),
                   FieldValue::Double(combination.Value(QStringLiteral("DrugStartingDose") + n)));
}

}  // namespace DrugLimits
