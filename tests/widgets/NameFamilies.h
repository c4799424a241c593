/*
 * Builds a fixed table of drug and pump names for tests, grouped so that the names of one family
 * are easily mistaken for each other when shortened or searched. Most families are written out as
 * literals; the last is generated by a loop over strengths. The table is made on the first call of
 * the accessor and handed out by const reference afterwards, so callers share one copy and can't
 * change it. A name may occur in more than one family, so it doesn't identify its family.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Names of one list that once looked alike somewhere, each family differing
// in its own way.
struct NameFamily {
    // Completes a phrase such as "the names differ at the end". It points to a string literal, so
    // nobody frees it and it outlives the table.
    const char* differ;
    // Holds at least two names, no two equal when case counts; some differ in case alone, so a
    // comparison that ignores case would merge them.
    QStringList names;
};

inline const std::vector<NameFamily>& NameFamilies()
{
    // The lambda lets a loop add to the table while the finished vector stays const. It runs once,
    // even if threads make the first call together, and as nothing is added later, references to
    // elements stay valid.
    static const std::vector<NameFamily> families = [] {
        // Each entry is filled by position, the phrase first and then the names, so the order of
        // the struct's fields matters. In the family outside the basic plane, U+1F48A and U+1F48B
        // are the UTF-16 pairs D83D DC8A and D83D DC8B: they differ in the second unit only, and a
        // cut between the units leaves half a character.
        std::vector<NameFamily> made{
            {"at the end",
             {QStringLiteral("Morphine sulfate preservative-free 10 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free 25 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free 50 mg/ml")}},
            {"in the middle",
             {QStringLiteral("Morphine sulfate 10 mg/ml preservative-free solution"),
              QStringLiteral("Morphine sulfate 25 mg/ml preservative-free solution")}},
            {"at the start",
             {QStringLiteral("Hydromorphone hydrochloride preservative-free 10 mg/ml"),
              QStringLiteral("Oxymorphone hydrochloride preservative-free 10 mg/ml")}},
            {"by a word left out",
             {QStringLiteral("Morphine sulfate preservative-free 10 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free solution 10 mg/ml")}},
            {"by a word more at the end",
             {QStringLiteral("Bupivacaine hydrochloride in dextrose 0.75%"),
              QStringLiteral("Bupivacaine hydrochloride in dextrose 0.75% spinal")}},
            {"in a figure",
             {QStringLiteral("Clonidine hydrochloride 100 mcg/ml for epidural use"),
              QStringLiteral("Clonidine hydrochloride 1000 mcg/ml for epidural use")}},
            {"in the middle of one long word",
             {QStringLiteral("Morphinesulfatepreservativefree10mg/mlsolutionforinfusion"),
              QStringLiteral("Morphinesulfatepreservativefree25mg/mlsolutionforinfusion")}},
            {"in letter case",
             {QStringLiteral("Morphine sulfate preservative-free Solution 10 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free solution 10 mg/ml")}},
            {"by a blank, a letter or a dash before a figure",
             {QStringLiteral("Morphine sulfate preservative-free 3.3 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free 13.3 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free13.3 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free-3.3 mg/ml"),
              QStringLiteral("Morphine sulfate preservative-free x3.3 mg/ml")}},
            {"in several places",
             {QStringLiteral("Medtronic SynchroMed II 8637-20 (20 ml reservoir, programmable)"),
              QStringLiteral("Medtronic SynchroMed II 8637-40 (40 ml reservoir, programmable)"),
              QStringLiteral("Medtronic SynchroMed II 8637-40 (40 ml reservoir, constant flow)")}},
            // Four ordinary names, two of which a search that grew words for
            // the others drew alike.
            {"in their strength among names growing other words",
             {QStringLiteral("Hydromorphone hydrochloride (compounded) 100 mg/ml"),
              QStringLiteral("Hydromorphone preservative-free solution 1 mg/ml"),
              QStringLiteral("Hydromorphone hydrochloride preservative-free 1000 mg/ml"),
              QStringLiteral("Hydromorphone hydrochloride preservative-free 2000 mg/ml")}},
            {"in a strength that is another's end",
             {QStringLiteral("Hydromorphone hydrochloride preservative-free 3.3 mg/ml"),
              QStringLiteral("Hydromorphone hydrochloride preservative-free 13.3 mg/ml")}},
            // Telling words too long for a closed popup at 7 pixels: the
            // edge cut the unit ("1000 m", "2000").
            {"in a salt and a strength, with telling words wider than a popup",
             {QStringLiteral("Hydromorphone hydrochloride preservative-free 1000 mg/ml"),
              QStringLiteral("Hydromorphone HCl preservative-free 1000 mg/ml"),
              QStringLiteral("Hydromorphone 1000 mg/ml"),
              QStringLiteral("Hydromorphone hydrochloride preservative-free 2000 mg/ml"),
              QStringLiteral("Baclofen intrathecal 500 mcg/ml"),
              QStringLiteral("Baclofen intrathecal 2000 mcg/ml"),
              QStringLiteral("Baclofen sodium intrathecal 2000 mcg/ml"),
              QStringLiteral("baclofen intrathecal 500 mcg/ml")}},
            {"outside the basic plane",
             {QStringLiteral("\U0001D6FC-Morphine sulfate \U0001F48A 10 mg/ml"),
              QStringLiteral("\U0001D6FC-Morphine sulfate \U0001F48B 10 mg/ml"),
              QStringLiteral("\U0001D6FC-Morphine sulf\u0061\u0301te 10 mg/ml")}},
        };
        // A mixture library in many clonidine strengths.
        NameFamily mixtures{"in one strength of a mixture", {}};
        // The upper bound is included: 10, 20 and so on to 200 give 20 names. Some strengths begin
        // another, as 10 does 100 and 20 does 200, so a figure cut short can read as a different
        // strength.
        for (int strength = 10; strength <= 200; strength += 10) {
            // Only the figure put in for %1 varies, behind a long common start and before a common
            // end, so cutting either end alone can't tell these names apart.
            mixtures.names << QStringLiteral("Ziconotide 0.3 mcg/ml with morphine 12 mg/ml and clonidine %1 mcg/ml mixture")
                                  .arg(strength);
        }
        made.push_back(mixtures);
        return made;
    }();
    return families;
}
