/*
 * Makes drug names for tests, either drawn at random from word lists or taken from a fixed plain
 * list. Names draws one entry from each list through Pick, drops the empty ones, joins the rest
 * with spaces and keeps a name only if that call has not made it before. The generator is the only
 * state and moves on with each draw, so the names depend on the seed and on the calls made earlier
 * on the same object.
 */
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <random>

// Drug names as a library holds them: drug, salt, qualifier, strength in a
// unit of concentration (mg/ml, mcg/ml, micrograms/ml, µg/ml) and a
// container, each word present or not, from a seed; no name twice.
class RealisticNames {
public:
    explicit RealisticNames(unsigned seed) : random_(seed) {}

    // May return fewer than count names, and returns none for zero or less. The lists allow 12 × 6
    // × 6 × 12 × 4 × 3 = 62208 different names, so a larger request always comes back short.
    QStringList Names(int count)
    {
        static const QStringList drugs{
            QStringLiteral("Morphine"),  QStringLiteral("Hydromorphone"), QStringLiteral("Baclofen"),
            QStringLiteral("Clonidine"), QStringLiteral("Ziconotide"),    QStringLiteral("Bupivacaine"),
            QStringLiteral("Fentanyl"),  QStringLiteral("Sufentanil"),    QStringLiteral("Ropivacaine"),
            QStringLiteral("Meperidine"), QStringLiteral("Methadone"),    QStringLiteral("Oxymorphone")};
        // The empty entry stands for "no salt" and is drawn one time in six. Qualifiers and
        // containers are left out the same way.
        static const QStringList salts{QString(), QStringLiteral("sulfate"), QStringLiteral("hydrochloride"),
                                       QStringLiteral("HCl"), QStringLiteral("citrate"), QStringLiteral("sodium")};
        static const QStringList qualifiers{QString(), QStringLiteral("preservative-free"), QStringLiteral("compounded"),
                                            QStringLiteral("intrathecal"), QStringLiteral("Infumorph"),
                                            QStringLiteral("preservative-free intrathecal compounded")};
        static const QStringList strengths{QStringLiteral("0.5"), QStringLiteral("1"),    QStringLiteral("2"),
                                           QStringLiteral("10"),  QStringLiteral("25"),   QStringLiteral("50"),
                                           QStringLiteral("100"), QStringLiteral("500"),  QStringLiteral("1000"),
                                           QStringLiteral("1500"), QStringLiteral("2000"), QStringLiteral("3000")};
        // The escape is the micro sign, U+00B5, not the Greek letter mu that looks like it.
        static const QStringList units{QStringLiteral("mg/ml"), QStringLiteral("mcg/ml"), QStringLiteral("micrograms/ml"),
                                       QStringLiteral("\u00b5g/ml")};
        static const QStringList containers{QString(), QStringLiteral("vial 20 ml"), QStringLiteral("ampoule 2 ml")};
        QStringList names;
        QSet<QString> seen;
        // The bound ends the loop when new names get rare: Names(100) makes at most 5000 draws. A
        // repeated name uses up a try.
        for (int tries = 0; names.size() < count && tries < count * 50; ++tries) {
            QStringList words{drugs[Pick(drugs.size())], salts[Pick(salts.size())], qualifiers[Pick(qualifiers.size())],
                              strengths[Pick(strengths.size())] + u' ' + units[Pick(units.size())],
                              containers[Pick(containers.size())]};
            // Empty words go before the join, or they would leave doubled or trailing spaces:
            // "Morphine", "", "", "10 mg/ml", "" becomes "Morphine 10 mg/ml".
            words.removeAll(QString());
            const QString name = words.join(u' ');
            if (seen.contains(name)) continue;
            seen.insert(name);
            names << name;
        }
        return names;
    }

    // A plain library of short names, each of which any drug library takes
    // and every place shows whole.
    static QStringList Ordinary()
    {
        // The last entry, "Morphine" alone, is also the beginning of the first two.
        return {QStringLiteral("Morphine 10 mg/ml"),        QStringLiteral("Morphine 25 mg/ml"),
                QStringLiteral("Baclofen 2000 mcg/ml"),     QStringLiteral("Baclofen 500 mcg/ml"),
                QStringLiteral("Hydromorphone HCl 10 mg/ml"), QStringLiteral("Hydromorphone 2 mg/ml"),
                QStringLiteral("Clonidine 100 mcg/ml"),     QStringLiteral("Clonidine 1000 mcg/ml"),
                QStringLiteral("Ziconotide 25 mcg/ml"),     QStringLiteral("Ziconotide 100 mcg/ml"),
                QStringLiteral("Bupivacaine 0.5%"),         QStringLiteral("Bupivacaine 0.75%"),
                QStringLiteral("Fentanyl 50 mcg/ml"),       QStringLiteral("Sufentanil 50 mcg/ml"),
                QStringLiteral("Ropivacaine 2 mg/ml"),      QStringLiteral("Morphine")};
    }

private:
    // Both ends of the distribution are included, hence the minus one: a list of 12 gives 0 to 11.
    // The list must not be empty.
    int Pick(qsizetype count) { return std::uniform_int_distribution<int>(0, int(count) - 1)(random_); }

    // Carries on from one Names call to the next, while the check for repeats starts afresh, so
    // two calls can share a name.
    std::mt19937 random_;
};
