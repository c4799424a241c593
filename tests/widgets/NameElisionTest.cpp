#include "widgets/NameElision.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString Mark = QStringLiteral("\u2026");

// Names of one list that differ in one place each.
struct Family {
    const char* differ;
    QStringList names;
};

const Family Families[] = {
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
};

// A room that holds that many characters.
NameElision::Fits Characters(qsizetype room)
{
    return [room](const QString& text) { return text.size() <= room; };
}

// Each figure of a text: digits, with points and commas between them.
QStringList Figures(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    QStringList figures;
    for (auto match = figure.globalMatch(text); match.hasNext();) figures << match.next().captured();
    return figures;
}

// What a name shows in a room that holds it whole is the name; in a narrower
// room it fits, begins as the name begins and ends as it ends, and every
// figure in it is one of the name's whole. So for every name of every
// family, in every room from nothing up to the name's own length.
TEST(NameElision, ANameKeepsItsStartItsEndAndEveryFigureItShowsWhole)
{
    for (const Family& family : Families) {
        for (const QString& name : family.names) {
            const QStringList figures = Figures(name);
            for (qsizetype room = 0; room <= name.size() + 2; ++room) {
                const QString shown = NameElision::Shown(name, Characters(room), NameElision::Others(family.names));
                SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
                if (room >= name.size()) {
                    EXPECT_EQ(shown, name);
                    continue;
                }
                EXPECT_TRUE(shown.contains(Mark));
                EXPECT_TRUE(shown.size() <= room || shown == Mark);
                for (const QString& figure : Figures(shown)) EXPECT_TRUE(figures.contains(figure)) << figure.toStdString();
                // Beyond a handful of letters, both ends show.
                if (room >= 12) {
                    EXPECT_EQ(shown.front(), name.front());
                    EXPECT_EQ(shown.back(), name.back());
                }
            }
        }
    }
}

// Whole words where they fit: the name is cut between words, and the
// words left out read as such.
TEST(NameElision, ANameIsCutBetweenWords)
{
    const struct {
        const char* name;
        qsizetype room;
        const char* shown;
    } cases[] = {
        {"Morphine sulfate preservative-free 10 mg/ml", 30, "Morphine sulfate \u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 20, "Morphine \u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 16, "Morphine \u2026 mg/ml"},
        {"Morphine sulfate preservative-free 125 mg/ml", 22, "Morphine \u2026 125 mg/ml"},
        {"Medtronic SynchroMed II (40 ml reservoir)", 26, "Medtronic \u2026 ml reservoir)"},
        {"Infumorph", 5, "In\u2026ph"},
        {"Infumorph", 1, "\u2026"},
        {"Medtronic SynchroMed II 8637-20 (20 ml reservoir)", 29, "Medtronic \u2026 (20 ml reservoir)"},
        {"Medtronic SynchroMed II 8637-20 (20 ml reservoir)", 28, "Medtronic \u2026 ml reservoir)"},
        {"Medtronic SynchroMed II 8637-20", 22, "Medtronic \u2026 II 8637-20"},
        {"Medtronic SynchroMed II 8637-20", 18, "Medtroni\u2026 8637-20"},
        // A figure is shown whole or not at all.
        {"Reservoir 123456789012", 12, "Reservoir \u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameElision::Shown(QString::fromUtf8(c.name), Characters(c.room)), QString::fromUtf8(c.shown))
            << c.name << " in " << c.room;
    }
}

// Within one list, two different names never show the same text: where
// their start and end agree, the words where they differ show too. So for
// every family, in every room from 24 characters up (what a drug popup
// holds at its smallest legible size), and in the popups' own type.
TEST(NameElision, DifferentNamesOfOneListNeverShowTheSame)
{
    for (const Family& family : Families) {
        SCOPED_TRACE(std::string("names differing ") + family.differ);
        for (qsizetype room = 24; room <= 60; ++room) {
            QSet<QString> seen;
            for (const QString& name : family.names) {
                const QString shown = NameElision::Shown(name, Characters(room), NameElision::Others(family.names));
                EXPECT_FALSE(seen.contains(shown)) << room << ": " << shown.toStdString();
                seen.insert(shown);
            }
        }
        QFont face(QStringLiteral("DejaVu Sans"));
        face.setPixelSize(7);
        const QFontMetricsF metrics(face);
        for (const int room : {118, 150, 200, 263}) {
            const NameElision::Fits fits = [&](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)) <= room; };
            QSet<QString> seen;
            for (const QString& name : family.names) {
                const QString shown = NameElision::Shown(name, fits, NameElision::Others(family.names));
                SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + " px: " + shown.toStdString());
                EXPECT_TRUE(fits(shown));
                EXPECT_FALSE(seen.contains(shown));
                seen.insert(shown);
            }
        }
    }
}

// A list's names are looked up by word as each is asked for, and indexed
// whole once many are: a list that cuts every row (one Others asked for
// dozens of words) shows each name as a popup that cuts only it (a new
// Others each time) does, and no two alike.
TEST(NameElision, AListCuttingEveryRowShowsEachNameAsAPopupCuttingOnlyIt)
{
    QStringList names;
    for (const Family& family : Families) names << family.names;
    names.removeDuplicates();
    for (const char* form : {"Baclofen %1 mcg/ml", "Ziconotide %1 mcg/ml intrathecal", "%1 Sufentanil citrate solution"}) {
        for (int strength = 5; strength <= 100; strength += 5) names << QString::fromUtf8(form).arg(strength);
    }
    for (const qsizetype room : {24, 30, 40}) {
        const NameElision::Others list(names);
        QSet<QString> seen;
        for (const QString& name : names) {
            const QString shown = NameElision::Shown(name, Characters(room), list);
            SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
            EXPECT_EQ(shown, NameElision::Shown(name, Characters(room), NameElision::Others(names)));
            EXPECT_FALSE(seen.contains(shown));
            seen.insert(shown);
        }
    }
}

// A thousand names that differ only in their strength at the end: each
// shows its start, its strength and its unit, and no two alike. The blank
// drawn before a strength tells "… 3.3 mg/ml" from "…13.3 mg/ml" (which is
// never cut inside its figure), so no words from the middle are needed.
TEST(NameElision, AThousandNamesDifferingInTheirStrengthShowTheirStrengthWithTheirStartAndUnit)
{
    QStringList names{QStringLiteral("Morphine"), QStringLiteral("Clonidine")};
    for (int i = 0; i < 1000; ++i) {
        names << QStringLiteral("Morphine sulfate preservative-free solution for intrathecal infusion %1.%2 mg/ml")
                     .arg(i / 10 + 1)
                     .arg(i % 10);
    }
    for (const qsizetype room : {16, 20, 24}) {
        const NameElision::Others list(names);
        QSet<QString> seen;
        for (const QString& name : names) {
            const QString shown = NameElision::Shown(name, Characters(room), list);
            ASSERT_FALSE(seen.contains(shown)) << name.toStdString() << " in " << room << ": " << shown.toStdString();
            seen.insert(shown);
        }
    }
    const struct {
        int strength;  // tenths
        qsizetype room;
        const char* shown;
    } cases[] = {
        {33, 20, "Morphine \u2026 3.3 mg/ml"},
        {33, 24, "Morphine \u2026 3.3 mg/ml"},
        {133, 24, "Morphine \u2026 13.3 mg/ml"},
        {1009, 22, "Morphine \u2026 100.9 mg/ml"},
        {33, 16, "Morph\u2026 3.3 mg/ml"},
    };
    for (const auto& c : cases) {
        const QString& name = names[2 + c.strength - 10];
        EXPECT_EQ(NameElision::Shown(name, Characters(c.room), NameElision::Others(names)), QString::fromUtf8(c.shown))
            << name.toStdString() << " in " << c.room;
    }
}

// A part widened to the rest of its word can join the part after it, which
// leaves fewer parts than the widening counted on: the name is still shown.
TEST(NameElision, APartWidenedIntoTheNextLeavesTheNameShown)
{
    const QStringList names{QStringLiteral("1.1 xMo33.33"), QStringLiteral("113.113 x13Mo3.33"),
                            QStringLiteral("1.1 x Mo3.3313"), QStringLiteral("1.1 xMxo  3.33x")};
    for (qsizetype room = 3; room <= names[0].size(); ++room) {
        const QString shown = NameElision::Shown(names[0], Characters(room), NameElision::Others(names));
        EXPECT_TRUE(shown.size() <= room || shown == Mark) << room << ": " << shown.toStdString();
        EXPECT_TRUE(shown == names[0] || shown.contains(Mark)) << room << ": " << shown.toStdString();
    }
}

// A name that fits is shown as it is, whatever the others.
TEST(NameElision, ANameThatFitsIsShownAsItIs)
{
    for (const Family& family : Families) {
        for (const QString& name : family.names) {
            EXPECT_EQ(NameElision::Shown(name, Characters(name.size()), NameElision::Others(family.names)), name);
            EXPECT_EQ(NameElision::Shown(name, Characters(1000)), name);
        }
    }
}

}  // namespace
