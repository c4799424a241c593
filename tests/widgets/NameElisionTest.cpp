#include "widgets/NameElision.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString Mark = QStringLiteral("\u2026");

// A room that holds that many characters.
NameElision::Fits Characters(qsizetype room)
{
    return [room](const QString& text) { return text.size() <= room; };
}

// What a name shows in a room of so many characters: its core (the first
// word's first four letters, its strength whole), then its first word
// whole, then its other words in their order; below its core, fewer letters
// of its first word, then fewer figures, never part of one.
TEST(NameElision, ANameShowsItsCoreThenItsFirstWordThenItsWordsInOrder)
{
    const struct {
        const char* name;
        qsizetype room;
        const char* shown;
    } cases[] = {
        {"Morphine sulfate preservative-free 10 mg/ml", 43, "Morphine sulfate preservative-free 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 42, "Morphine sulfate \u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 26, "Morphine \u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 18, "Morphin\u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 14, "Morp\u2026 10 mg/ml"},
        // Below the core: fewer letters of the drug, then no figure rather
        // than part of one.
        {"Morphine sulfate preservative-free 10 mg/ml", 12, "Mo\u2026 10 mg/ml"},
        {"Morphine sulfate preservative-free 10 mg/ml", 10, "M\u2026"},
        {"Morphine sulfate preservative-free 10 mg/ml", 1, "\u2026"},
        // The strength with its unit written out, and a container after it
        // that waits its turn.
        {"Fentanyl sulfate 1000 micrograms/ml vial 20 ml", 30, "Fentany\u2026 1000 micrograms/ml \u2026"},
        {"Fentanyl sulfate 1000 micrograms/ml vial 20 ml", 31, "Fentanyl \u2026 1000 micrograms/ml \u2026"},
        {"Fentanyl sulfate 1000 micrograms/ml vial 20 ml", 37, "Fentanyl sulfate 1000 micrograms/ml \u2026"},
        {"Fentanyl sulfate 1000 micrograms/ml vial 20 ml", 42, "Fentanyl sulfate 1000 micrograms/ml vial \u2026"},
        // Every figure of a concentration, and only those where it has one.
        {"Ziconotide sodium 100 mcg/ml in NaCl 0.9%", 24, "Zicon\u2026 100 mcg/ml \u2026 0.9%"},
        {"Bupivacaine 0.75% in dextrose 8.25%", 19, "Bupi\u2026 0.75% \u2026 8.25%"},
        {"Baclofen 10mg/ml 20 ml", 15, "Bacl\u2026 10mg/ml \u2026"},
        // Where it has none, every figure with its unit.
        {"Medtronic SynchroMed II (40 ml reservoir)", 19, "Medtroni\u2026 (40 ml \u2026"},
        {"Medtronic SynchroMed II (40 ml reservoir)", 20, "Medtronic \u2026 (40 ml \u2026"},
        {"Medtronic SynchroMed II 8637-20", 13, "Medt\u2026 8637-20"},
        {"Drug 00100 hydrochloride", 18, "Drug 00100 \u2026"},
        // A short first word shows whole; one word grows a letter at a time.
        {"Ara-C 2 mg/ml preservative-free", 16, "Ara-C 2 mg/ml \u2026"},
        {"Infumorph", 6, "Infum\u2026"},
        {"Infumorph", 5, "Infu\u2026"},
        {"Infumorph", 4, "Inf\u2026"},
        // A figure first is whole from the start.
        {"0.9% sodium chloride", 6, "0.9% \u2026"},
        {"20 ml Morphine 10 mg/ml", 16, "20 ml \u2026 10 mg/ml"},
        {"1000 micrograms/ml", 17, "\u2026"},
        // Characters beyond the basic plane are cut whole.
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A\U0001F48A", 9, "\U0001F48A\U0001F48A\U0001F48A\U0001F48A\u2026"},
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A\U0001F48A", 6, "\U0001F48A\U0001F48A\u2026"},
        // A combining accent stays on its letter.
        {"Mo\u0301rphine 10 mg/ml", 15, "Mo\u0301rp\u2026 10 mg/ml"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.room));
        EXPECT_EQ(NameElision::Shown(name, Characters(c.room)).toStdString(), std::string(c.shown));
    }
}

// A pump's own name within its title is kept besides the maker and the
// reservoir: "Medtronic SynchroMed II" is never shown as the maker alone.
TEST(NameElision, KeptWordsShowWhereverAnyOfTheNameShows)
{
    const QString title = QStringLiteral("Johnson and Johnson Codman Medstream (40 ml reservoir)");
    const NameElision::Kept model{title.indexOf(u"Codman"), title.indexOf(u" (")};
    EXPECT_EQ(NameElision::Core(title, model).toStdString(), "John\u2026 Codman Medstream (40 ml \u2026");
    for (qsizetype room = 31; room < title.size(); ++room) {
        SCOPED_TRACE(room);
        const QString shown = NameElision::Shown(title, Characters(room), model);
        EXPECT_TRUE(shown.contains(QStringLiteral("Codman Medstream (40 ml"))) << shown.toStdString();
    }
    // Below the core, the figure goes before the kept words do.
    EXPECT_EQ(NameElision::Shown(title, Characters(24), model).toStdString(), "J\u2026 Codman Medstream \u2026");
}

// The steps: the core first and the name whole last; each shows all the one
// before it showed (what shows lies in the name in its order) and more, so
// a room that holds more shows more.
TEST(NameElision, EachStepShowsMoreAndTheLastIsTheName)
{
    const QStringList names{QStringLiteral("Morphine sulfate preservative-free intrathecal compounded 10 mcg/ml"),
                            QStringLiteral("Clonidine citrate compounded 3000 micrograms/ml ampoule 2 ml"),
                            QStringLiteral("Hydromorphone"), QStringLiteral("Baclofen 2000 mcg/ml"),
                            QStringLiteral("Medtronic SynchroMed II (20 ml reservoir)")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QStringList steps = NameElision::Steps(name);
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.first(), NameElision::Core(name));
        EXPECT_EQ(steps.last(), name);
        for (qsizetype at = 1; at < steps.size(); ++at) {
            EXPECT_GT(steps[at].size() - steps[at].count(Mark), steps[at - 1].size() - steps[at - 1].count(Mark));
            EXPECT_TRUE(steps[at].startsWith(steps[at - 1].section(Mark, 0, 0)));
        }
        // More room never shows less.
        qsizetype step = -1;
        for (qsizetype room = steps.first().size(); room <= name.size(); ++room) {
            const qsizetype shown = steps.indexOf(NameElision::Shown(name, Characters(room)));
            ASSERT_GE(shown, 0);
            EXPECT_GE(shown, step);
            step = shown;
        }
    }
}

// However small the room, a figure shows whole with its unit or not at all,
// and what shows is never longer than the room, but for "…" itself.
TEST(NameElision, BelowTheCoreAFigureShowsWholeOrNotAtAll)
{
    static const QRegularExpression figure(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    const QStringList names{QStringLiteral("Morphine sulfate 12.5 mg/ml vial 20 ml"),
                            QStringLiteral("Bupivacaine 0.75% in dextrose 8.25%"),
                            QStringLiteral("Medtronic SynchroMed II 8637-20 (20 ml reservoir)"),
                            QStringLiteral("1000 micrograms/ml")};
    for (const QString& name : names) {
        QStringList whole;
        for (auto match = figure.globalMatch(name); match.hasNext();) whole << match.next().captured();
        for (qsizetype room = 0; room < name.size(); ++room) {
            const QString shown = NameElision::Shown(name, Characters(room));
            SCOPED_TRACE(name.toStdString() + " in " + std::to_string(room) + ": " + shown.toStdString());
            if (shown != Mark) {
                EXPECT_LE(shown.size(), room);
            }
            for (auto match = figure.globalMatch(shown); match.hasNext();) {
                EXPECT_TRUE(whole.contains(match.next().captured()));
            }
        }
    }
}

// A figure's parts stay together where a text is cut or broken.
TEST(NameElision, PartsFigureKeepsDigitsPointsAndJoiningDashesTogether)
{
    const QString text = QStringLiteral("Pump 8637-20 at 0.75 and 1,000 -5");
    EXPECT_TRUE(NameElision::PartsFigure(text, text.indexOf(u"-20")));
    EXPECT_TRUE(NameElision::PartsFigure(text, text.indexOf(u"20")));
    EXPECT_TRUE(NameElision::PartsFigure(text, text.indexOf(u".75")));
    EXPECT_TRUE(NameElision::PartsFigure(text, text.indexOf(u",000")));
    EXPECT_TRUE(NameElision::PartsFigure(text, text.indexOf(u"5")));
    EXPECT_FALSE(NameElision::PartsFigure(text, text.indexOf(u" at")));
    EXPECT_FALSE(NameElision::PartsFigure(text, text.indexOf(u"-5")));
    EXPECT_FALSE(NameElision::PartsFigure(text, 0));
}

}  // namespace
