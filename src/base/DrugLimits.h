#pragma once

#include "base/RecordDictionary.h"

#include <QString>

// The limits of a drug that the calculator can work with: a maximum dose and
// a maximum concentration above 0 as their fields show them (0.00004 shows
// 0.0000), since its sliders are scaled to them, and
// a starting dose no higher than the maximum dose, since choosing the drug
// proposes it. A commercially available concentration above the maximum
// concentration is allowed: it is diluted.
namespace DrugLimits {

// Which limit is wrong, the first one found.
enum class Fault { None, MaximumDose, MaximumConcentration, StartingDose };
Fault Check(double maximumConcentration, double maximumDose, double startingDose);

// Why a drug with these limits cannot be used, in one sentence for the
// user of the library's form; empty when it can.
QString Refusal(double maximumConcentration, double maximumDose, double startingDose);
// The same for a record with the drug library's columns, each read as the
// library reads it (a missing one, or a text that is no number, as 0).
QString Refusal(const RecordDictionary& drug);
// The same for limits a record file holds, naming its members: the drug
// library's column names between the prefix and the suffix ("MaximumDose"
// of a drug file, "DrugMaximumDose2" of a combination's row 2). "MaximumDose
// is missing.", "MaximumDose must be above 0.", "StartingDose is above
// MaximumDose."
QString MemberRefusal(const RecordDictionary& record, const QString& prefix = {}, const QString& suffix = {});

}  // namespace DrugLimits
