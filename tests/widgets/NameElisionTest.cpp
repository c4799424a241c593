#include "widgets/NameElision.h"

#include "NameFamilies.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString Mark = QStringLiteral("\u2026");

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

// Telling words wider than the room give up letters of their words, never
// of a figure or its unit, while no other name could show the text: a
// popup's edge never cuts "1000 mg/ml" to "1000 m" or "2000 mcg/ml" to
// "2000". The figure, whole with its unit, and a letter of each other word
// fit in 24 characters here.
TEST(NameElision, TellingWordsTooWideGiveUpLettersButNeverAFigureOrItsUnit)
{
    const QStringList names = {QStringLiteral("Hydromorphone hydrochloride preservative-free 1000 mg/ml"),
                               QStringLiteral("Hydromorphone HCl preservative-free 1000 mg/ml"),
                               QStringLiteral("Hydromorphone 1000 mg/ml"),
                               QStringLiteral("Hydromorphone hydrochloride preservative-free 2000 mg/ml"),
                               QStringLiteral("Baclofen intrathecal 500 mcg/ml"),
                               QStringLiteral("Baclofen intrathecal 2000 mcg/ml"),
                               QStringLiteral("Baclofen sodium intrathecal 2000 mcg/ml")};
    const NameElision::Others list(names);
    static const QRegularExpression strength(QStringLiteral("\\d+ m\\S+$"));
    for (const QString& name : names) {
        const QString unitAndFigure = strength.match(name).captured();
        ASSERT_FALSE(unitAndFigure.isEmpty());
        for (qsizetype room = 24; room < name.size(); ++room) {
            const QString shown = NameElision::Shown(name, Characters(room), list);
            SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
            EXPECT_LE(shown.size(), room);
            EXPECT_TRUE(shown.endsWith(u' ' + unitAndFigure));
            for (const QString& other : names) {
                if (other != name) {
                    EXPECT_NE(NameElision::Shown(other, Characters(room), list), shown);
                }
            }
        }
    }
}

// What a name shows in a room that holds it whole is the name; in a narrower
// room it shows "…", fits wherever its telling words do (else it is those
// alone, their words but figures and units giving up letters, never a
// figure), and every figure in it is one of the name's whole. So for every
// name of every family, in every room from nothing up to the name's own
// length.
TEST(NameElision, ANameShowsWholeWhereItFitsElseItsTellingWordsAtLeastAndFiguresWhole)
{
    for (const NameFamily& family : NameFamilies()) {
        const NameElision::Others list(family.names);
        for (const QString& name : family.names) {
            const QStringList figures = Figures(name);
            const QString least = NameElision::Least(name, list);
            for (qsizetype room = 0; room <= name.size() + 2; ++room) {
                const QString shown = NameElision::Shown(name, Characters(room), list);
                SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
                if (room >= name.size()) {
                    EXPECT_EQ(shown, name);
                    continue;
                }
                // Names of one word differing inside it are told apart by
                // the whole word alone.
                EXPECT_TRUE(shown.contains(Mark) || shown == least);
                if (shown.size() > room) {
                    EXPECT_LE(shown.size(), least.size());
                    EXPECT_EQ(Figures(shown), Figures(least)) << "every figure of the telling words, whole";
                }
                for (const QString& figure : Figures(shown)) EXPECT_TRUE(figures.contains(figure)) << figure.toStdString();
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
        // Characters beyond the basic plane are cut whole.
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A", 5, "\U0001F48A\u2026\U0001F48A"},
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A", 4, "\U0001F48A\u2026"},
        // A figure is shown whole or not at all; each end shows something
        // before either grows on, so the start waits for the figure.
        {"Reservoir 123456789012", 12, "R\u2026"},
        {"Reservoir 123456789012", 15, "R\u2026 123456789012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameElision::Shown(QString::fromUtf8(c.name), Characters(c.room)), QString::fromUtf8(c.shown))
            << c.name << " in " << c.room;
    }
}

// Within one list, two different names never show the same text: the words
// that tell them apart show whole. So for every family, in every room from
// 24 characters up (what a drug popup holds at its smallest legible size),
// and in the popups' own type.
TEST(NameElision, DifferentNamesOfOneListNeverShowTheSame)
{
    for (const NameFamily& family : NameFamilies()) {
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
                EXPECT_TRUE(fits(shown) || shown == NameElision::Least(name, NameElision::Others(family.names)));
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
    for (const NameFamily& family : NameFamilies()) names << family.names;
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
// shows its start, its strength and its unit, and no two alike; a strength
// is never cut, and a whole word stands between blanks, so "… 3.3 mg/ml" is
// not read as the end of "13.3 mg/ml".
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

// Names made of figures and pieces of each other's: each is still shown,
// within its room or as its telling words.
TEST(NameElision, NamesOfFiguresAndEachOthersPiecesAreShown)
{
    const QStringList names{QStringLiteral("1.1 xMo33.33"), QStringLiteral("113.113 x13Mo3.33"),
                            QStringLiteral("1.1 x Mo3.3313"), QStringLiteral("1.1 xMxo  3.33x")};
    for (qsizetype room = 3; room <= names[0].size(); ++room) {
        const QString shown = NameElision::Shown(names[0], Characters(room), NameElision::Others(names));
        EXPECT_TRUE(shown.size() <= room || shown == NameElision::Least(names[0], NameElision::Others(names)))
            << room << ": " << shown.toStdString();
        EXPECT_TRUE(shown == names[0] || shown.contains(Mark)) << room << ": " << shown.toStdString();
    }
}

// A name that fits is shown as it is, whatever the others.
TEST(NameElision, ANameThatFitsIsShownAsItIs)
{
    for (const NameFamily& family : NameFamilies()) {
        for (const QString& name : family.names) {
            EXPECT_EQ(NameElision::Shown(name, Characters(name.size()), NameElision::Others(family.names)), name);
            EXPECT_EQ(NameElision::Shown(name, Characters(1000)), name);
        }
    }
}

}  // namespace

namespace {

// Where a figure tells names apart, it shows as the room grows from what
// holds only it to what holds the whole name, and its room never loses it:
// the rooms from which a search that grew words for the other names dropped
// the strength of "… 1000 mg/ml" (88 to 98 pixels of the closed popup).
TEST(NameElision, AStrengthThatTellsNamesApartShowsInEveryRoom)
{
    const QStringList names = NameFamilies()[10].names;
    ASSERT_TRUE(names[2].endsWith(QStringLiteral("1000 mg/ml")));
    const NameElision::Others list(names);
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(7);
    const QFontMetricsF metrics(face);
    for (int room = 40; room <= 260; ++room) {
        const NameElision::Fits fits = [&](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)) <= room; };
        const QString thousand = NameElision::Shown(names[2], fits, list);
        const QString twoThousand = NameElision::Shown(names[3], fits, list);
        SCOPED_TRACE(std::to_string(room) + " px: " + thousand.toStdString() + " / " + twoThousand.toStdString());
        EXPECT_TRUE(thousand.endsWith(QStringLiteral(" 1000 mg/ml")));
        EXPECT_TRUE(twoThousand.endsWith(QStringLiteral(" 2000 mg/ml")));
        EXPECT_NE(thousand, twoThousand);
    }
}

}  // namespace
