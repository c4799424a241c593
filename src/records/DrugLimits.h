#pragma once

#include "records/RecordDictionary.h"

#include <QString>

// The limits of a drug that the calculator can work with: a maximum dose and
// a maximum concentration above 0, since its sliders are scaled to them, and
// a starting dose no higher than the maximum dose, since choosing the drug
// proposes it. A commercially available concentration above the maximum
// concentration is allowed: it is diluted.
namespace DrugLimits {

// Why a drug with these limits cannot be used, in one sentence for the
// user; empty when it can.
QString Refusal(double maximumConcentration, double maximumDose, double startingDose);
// The same for a record with the drug library's columns, each read as the
// library reads it (a missing one, or a text that is no number, as 0).
QString Refusal(const RecordDictionary& drug);
// The same for the drug a combination stores with one of its rows
// ("DrugMaximumConcentration" and the row's number, and so on).
QString RowRefusal(const RecordDictionary& combination, int row);

}  // namespace DrugLimits
