#include "base/DrugLimits.h"

#include "base/FieldValue.h"
#include "base/NumberText.h"

namespace DrugLimits {

namespace {

// Above 0 as its field shows it: a limit that rounds to 0.0000 would be shown,
// and read back from the field, as 0. Written so that a value that is no
// number at all is refused too.
bool AboveZero(double limit)
{
    return limit > 0 && NumberText::Format(limit, NumberText::FourDecimals) != u"0.0000";
}

}  // namespace

Fault Check(double maximumConcentration, double maximumDose, double startingDose)
{
    if (!AboveZero(maximumDose)) return Fault::MaximumDose;
    if (!AboveZero(maximumConcentration)) return Fault::MaximumConcentration;
    if (startingDose > maximumDose) return Fault::StartingDose;
    return Fault::None;
}

QString Refusal(double maximumConcentration, double maximumDose, double startingDose)
{
    switch (Check(maximumConcentration, maximumDose, startingDose)) {
    case Fault::None:
        return {};
    case Fault::MaximumDose:
    case Fault::MaximumConcentration:
        return QStringLiteral("The maximum dose and the maximum concentration must be above 0.");
    case Fault::StartingDose:
        return QStringLiteral("The starting dose cannot be above the maximum dose.");
    }
    return {};
}

QString Refusal(const RecordDictionary& drug)
{
    return Refusal(FieldValue::Double(drug.Value(QStringLiteral("MaximumConcentration"))),
                   FieldValue::Double(drug.Value(QStringLiteral("MaximumDose"))),
                   FieldValue::Double(drug.Value(QStringLiteral("StartingDose"))));
}

QString MemberRefusal(const RecordDictionary& record, const QString& prefix, const QString& suffix)
{
    const QString maximumConcentration = prefix + QStringLiteral("MaximumConcentration") + suffix;
    const QString maximumDose = prefix + QStringLiteral("MaximumDose") + suffix;
    const QString startingDose = prefix + QStringLiteral("StartingDose") + suffix;
    // A member the file lacks would be read as 0: said as what it is.
    for (const QString& member : {maximumDose, maximumConcentration, startingDose}) {
        if (!record.HasKey(member)) return member + QStringLiteral(" is missing.");
    }
    switch (Check(FieldValue::Double(record.Value(maximumConcentration)), FieldValue::Double(record.Value(maximumDose)),
                  FieldValue::Double(record.Value(startingDose)))) {
    case Fault::None:
        return {};
    case Fault::MaximumDose:
        return maximumDose + QStringLiteral(" must be above 0.");
    case Fault::MaximumConcentration:
        return maximumConcentration + QStringLiteral(" must be above 0.");
    case Fault::StartingDose:
        return startingDose + QStringLiteral(" is above ") + maximumDose + u'.';
    }
    return {};
}

}  // namespace DrugLimits
