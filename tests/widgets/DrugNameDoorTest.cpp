#include "widgets/DrugNameDoor.h"

#include "widgets/FittingPopupMenu.h"
#include "widgets/LegibleFont.h"
#include "widgets/NameElision.h"
#include "support/DrawnInk.h"
#include "support/RealisticNames.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The drug library's rule for names, kept where names enter it: a name is
// taken only where the narrowest place, a calculator row's closed drug
// popup at the legible floor, shows its drug and its strength, and no text
// it can show is one a name held can show. Checked on what the popup draws.

namespace {

// The calculator's drug popup: 120 by 18 pixels.
const QSize PopupSize(120, 18);

// A name's strength, read apart from the display: each figure of a
// concentration with its unit ("10 mg/ml", "0.9%").
QStringList Strengths(const QString& name)
{
    static const QRegularExpression strength(QStringLiteral("\\d[\\d.,]*\\s*(?:\\S*/\\S+|%)"));
    QStringList found;
    for (auto match = strength.globalMatch(name); match.hasNext();) found << match.next().captured();
    return found;
}

class DrugNameDoorTest : public ::testing::Test {
protected:
    DrugNameDoor door {PopupSize};
};

// What reads like a name held, whatever way it is written, is refused with
// the other name; so is one that would show like it, and one too long to
// show its drug and strength, each saying what to change.
TEST_F(DrugNameDoorTest, ANameThatReadsOrShowsLikeAnotherOrCannotShowItsStrengthIsRefused)
{
    const struct {
        const char* name;
        QStringList held;
        const char* says;  // empty: taken
    } cases[] = {
        {"Morphine 10 mg/ml", {QStringLiteral("Morphine 10 mg/ml")}, "already holds a drug named \"Morphine 10 mg/ml\""},
        // An accent written as a letter and a mark, against one composed.
        {"Mo\u0301rphine 10 mg/ml", {QStringLiteral("M\u00f3rphine 10 mg/ml")}, "reads like \"M\u00f3rphine 10 mg/ml\""},
        // A Cyrillic "о".
        {"M\u043erphine 10 mg/ml", {QStringLiteral("Morphine 10 mg/ml")}, "reads like \"Morphine 10 mg/ml\""},
        // The micro sign against the Greek mu.
        {"Fentanyl 50 \u00b5g/ml", {QStringLiteral("Fentanyl 50 \u03bcg/ml")}, "reads like \"Fentanyl 50 \u03bcg/ml\""},
        // A letter "O" for a zero, an "l" for a one.
        {"Baclofen 5OO mcg/ml", {QStringLiteral("Baclofen 500 mcg/ml")}, "reads like \"Baclofen 500 mcg/ml\""},
        {"Baclofen l000 mcg/ml", {QStringLiteral("Baclofen 1000 mcg/ml")}, "reads like \"Baclofen 1000 mcg/ml\""},
        // Alike where a drug popup cuts them: the same drug, strength and
        // start, their containers left out.
        {"Morphine sulfate 10 mg/ml ampoule 2 ml", {QStringLiteral("Morphine sulfate 10 mg/ml vial 20 ml")},
         "would look like \"Morphine sulfate 10 mg/ml vial 20 ml\""},
        {"Clonidine citrate compounded 3000 mcg/ml ampoule 2 ml",
         {QStringLiteral("Clonidine citrate 3000 mcg/ml vial 20 ml")}, "would look like"},
        // Too long to show its drug and its strength at all.
        {"Fentanyl sulfate 1000 micrograms/ml preservative-free vial 20 ml", {}, "too long to show its drug and its strength"},
        {"Ziconotide 0.3 mcg/ml with morphine 12 mg/ml and clonidine 50 mcg/ml", {}, "too long"},
        // A name holding the mark of a name shown cut.
        {"Morphine \u2026 10 mg/ml", {}, "holds \"\u2026\""},
        // Taken: other drugs of one strength, other strengths of one drug,
        // letter case, a name that differs near its start.
        {"Ziconotide sodium 100 mcg/ml", {QStringLiteral("Fentanyl sulfate 100 mcg/ml")}, ""},
        {"Morphine sulfate 25 mg/ml vial 20 ml", {QStringLiteral("Morphine sulfate 10 mg/ml vial 20 ml")}, ""},
        {"morphine", {QStringLiteral("Morphine")}, ""},
        {"Hydromorphone HCl 10 mg/ml", {QStringLiteral("Hydromorphone 10 mg/ml")}, ""},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString refusal = door.Refusal(name, c.held);
        SCOPED_TRACE(std::string(c.name) + ": " + refusal.toStdString());
        const QString says = QString::fromUtf8(c.says);
        if (says.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty());
            continue;
        }
        EXPECT_TRUE(refusal.contains(says));
        EXPECT_TRUE(refusal.contains(u"Please")) << "it says what to change";
    }
}

// A library of ordinary short names is taken whole, each shown whole or
// with its drug and strength in the drug popup.
TEST_F(DrugNameDoorTest, AnOrdinaryLibraryIsTakenWhole)
{
    QStringList held;
    for (const QString& name : RealisticNames::Ordinary()) {
        EXPECT_EQ(door.Refusal(name, held), QString()) << name.toStdString();
        held << name;
    }
    EXPECT_EQ(door.Broken(held), (QHash<QString, QString>()));
}

// What the door says of a name does not depend on which names it has
// worked out before: a door that meets a library for the first time, as
// after a start, refuses as one that has measured every name of it.
TEST_F(DrugNameDoorTest, ARefusalIsTheSameWhateverTheDoorHasSeenBefore)
{
    const QStringList held = RealisticNames(11).Names(300);
    const DrugNameDoor warm(PopupSize);
    warm.WorkOut(held);
    int refused = 0;
    for (const QString& name : RealisticNames(12).Names(60)) {
        const DrugNameDoor fresh(PopupSize);
        const QString said = fresh.Refusal(name, held);
        EXPECT_EQ(said, warm.Refusal(name, held)) << name.toStdString();
        refused += said.isEmpty() ? 0 : 1;
    }
    // Most names of a crowded library are refused, some taken.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 60);
}

// A library made before the rule holds such names: each is told with why.
TEST_F(DrugNameDoorTest, BrokenNamesOfALibraryMadeBeforeTheRuleAreEachToldWithWhy)
{
    const QStringList names{QStringLiteral("Morphine 10 mg/ml"), QStringLiteral("M\u043erphine 10 mg/ml"),
                            QStringLiteral("Baclofen 500 mcg/ml"),
                            QStringLiteral("Fentanyl sulfate 1000 micrograms/ml preservative-free vial 20 ml"),
                            QStringLiteral("Clonidine 100 mcg/ml"), QStringLiteral("Clonidine 100 mcg/ml")};
    const QHash<QString, QString> broken = door.Broken(names);
    EXPECT_EQ(broken.size(), 4);
    EXPECT_TRUE(broken.value(names[0]).contains(u"mistaken for \"M\u043erphine 10 mg/ml\""));
    EXPECT_TRUE(broken.value(names[1]).contains(u"mistaken for \"Morphine 10 mg/ml\""));
    EXPECT_FALSE(broken.contains(names[2]));
    EXPECT_TRUE(broken.value(names[3]).contains(u"Cannot show its drug and its strength"));
    EXPECT_TRUE(broken.contains(names[4]));

    // Each name is measured once; the library checked again after a change
    // measures only the name the change brings.
    EXPECT_EQ(door.NamesWorkedOut(), 5);
    door.Broken(names);
    EXPECT_EQ(door.NamesWorkedOut(), 5);
    door.Broken(names + QStringList{QStringLiteral("Ziconotide 25 mcg/ml")});
    EXPECT_EQ(door.NamesWorkedOut(), 6);
}

// Seeded realistic libraries, entered name by name through the door. Every
// name taken is drawn, in the closed drug popup at the legible floor where
// it does not fit whole, within the popup's room, showing its drug's first
// four letters first and its strength whole, and no two names taken leave
// the same ink; every name refused is told why, naming the other drug or
// saying it is too long.
class DrugNameDoorLibrary : public ::testing::TestWithParam<std::pair<unsigned, int>> {};

TEST_P(DrugNameDoorLibrary, EveryNameTakenIsDrawnApartWithItsDrugAndStrength)
{
    const auto [seed, size] = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size) + " names");
    const DrugNameDoor door(PopupSize);
    QStringList held;
    int refused = 0, tooLong = 0;
    for (const QString& name : RealisticNames(seed).Names(size)) {
        const QString refusal = door.Refusal(name, held);
        if (refusal.isEmpty()) {
            held << name;
            continue;
        }
        ++refused;
        SCOPED_TRACE(name.toStdString() + ": " + refusal.toStdString());
        if (refusal.contains(u"too long to show its drug and its strength")) {
            ++tooLong;
            continue;
        }
        // Told by the other drug's name.
        const bool named = std::any_of(held.cbegin(), held.cend(), [&](const QString& other) {
            return refusal.contains(u'"' + other + u'"');
        });
        EXPECT_TRUE(named);
    }
    ASSERT_FALSE(held.isEmpty());

    FittingPopupMenu popup;
    popup.resize(PopupSize);
    popup.AddRows(held);
    QHash<QByteArray, QString> drawnBy;
    int cut = 0;
    for (int row = 0; row < held.size(); ++row) {
        popup.SetListIndex(row);
        const QString& name = held[row];
        const QString shown = popup.DisplayedText();
        SCOPED_TRACE(name.toStdString() + " drawn as " + shown.toStdString());
        // The drawn text's width at the drawn font, against the room.
        EXPECT_LE(std::ceil(QFontMetricsF(popup.font()).horizontalAdvance(shown)), popup.TextRoom());
        EXPECT_GE(LegibleFont::PixelSize(popup.font()), LegibleFont::SmallestPixelSize);
        EXPECT_TRUE(shown.startsWith(name.left(4)));
        for (const QString& strength : Strengths(name)) EXPECT_TRUE(shown.contains(strength)) << strength.toStdString();
        if (shown != name) ++cut;
        const DrawnInk ink = DrawnInk::Of(popup);
        const auto alike = drawnBy.constFind(ink.Key);
        EXPECT_TRUE(alike == drawnBy.cend()) << "drawn alike: " << alike->toStdString();
        drawnBy.insert(ink.Key, name);
    }
    std::printf("seed %u: %d names, %lld drawn (%d cut), %d refused and told (%d too long)\n", seed, size,
                static_cast<long long>(held.size()), cut, refused, tooLong);
}

INSTANTIATE_TEST_SUITE_P(Seeded, DrugNameDoorLibrary,
                         ::testing::Values(std::pair {1u, 10}, std::pair {2u, 30}, std::pair {3u, 100},
                                           std::pair {4u, 300}, std::pair {5u, 1000}, std::pair {6u, 2000}));

}  // namespace
