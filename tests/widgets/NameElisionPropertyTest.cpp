#include "widgets/NameElision.h"

#include "NameFamilies.h"
#include "support/RealisticNames.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

// The rule for names shown cut, checked over generated names rather than the
// names that once showed a fault, in every room from three characters to
// the whole name and in the pixel rooms of the popups and lists. That no two
// names of a library draw alike is kept where names enter the library, and
// checked there (DrugNameDoorTest, NamesDrawnApartTest).

namespace {

const QString Mark = QStringLiteral("\u2026");

// Realistic libraries: drug, salt, qualifier, strength, unit and form, some
// with letters beyond the basic plane or with combining accents.
class Library {
public:
    explicit Library(unsigned seed) : random_(seed) {}

    QStringList Names(int count)
    {
        static const QStringList drugs{
            QStringLiteral("Morphine"),    QStringLiteral("Hydromorphone"), QStringLiteral("Baclofen"),
            QStringLiteral("Clonidine"),   QStringLiteral("Ziconotide"),    QStringLiteral("Bupivacaine"),
            QStringLiteral("Fentanyl"),    QStringLiteral("Sufentanil"),    QStringLiteral("Ropivacaine"),
            QStringLiteral("Z\u0069\u0301conotide"), QStringLiteral("\U0001D6FC-Methadone"),
            QStringLiteral("Morphine\U0001F48A")};
        static const QStringList salts{QString(), QStringLiteral("sulfate"), QStringLiteral("hydrochloride"),
                                       QStringLiteral("citrate"), QStringLiteral("HCl"),
                                       QStringLiteral("acetate\U0001F9EA")};
        static const QStringList qualifiers{QString(), QStringLiteral("preservative-free"), QStringLiteral("(compounded)"),
                                            QStringLiteral("Infumorph"), QStringLiteral("Lioresal"),
                                            QStringLiteral("Gablofen"), QStringLiteral("pr\u00e9servative")};
        static const QStringList strengths{
            QStringLiteral("0.3"), QStringLiteral("0.5"), QStringLiteral("1"),    QStringLiteral("2"),
            QStringLiteral("3.3"), QStringLiteral("10"),  QStringLiteral("12"),   QStringLiteral("13.3"),
            QStringLiteral("25"),  QStringLiteral("50"),  QStringLiteral("100"),  QStringLiteral("500"),
            QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("0.75"), QStringLiteral("1,000")};
        static const QStringList units{QStringLiteral("mg/ml"), QStringLiteral("mcg/ml"), QStringLiteral("mg"),
                                       QStringLiteral("%"), QStringLiteral("units/ml"), QStringLiteral("\u00b5g/ml"),
                                       QStringLiteral("micrograms"), QStringLiteral("milligrams")};
        static const QStringList forms{QString(), QStringLiteral("solution"), QStringLiteral("for intrathecal infusion"),
                                       QStringLiteral("mixture"), QStringLiteral("ampoule 20 ml"),
                                       QStringLiteral("in dextrose")};
        QStringList names;
        QSet<QString> seen;
        // A library is mostly a few drugs in many strengths and forms.
        const int families = 1 + Pick(4);
        QStringList chosen;
        for (int i = 0; i < families; ++i) chosen << drugs[Pick(drugs.size())];
        for (int tries = 0; names.size() < count && tries < count * 20; ++tries) {
            QStringList words{chosen[Pick(chosen.size())], salts[Pick(salts.size())], qualifiers[Pick(qualifiers.size())]};
            const QString strength = strengths[Pick(strengths.size())];
            const QString unit = units[Pick(units.size())];
            // Now and then the unit is written on to its figure.
            words << (Pick(8) == 0 ? strength + unit : strength + u' ' + unit) << forms[Pick(forms.size())];
            words.removeAll(QString());
            if (Pick(6) == 0) words.move(words.size() - 1, 1);
            const QString name = words.join(u' ');
            if (seen.contains(name)) continue;
            seen.insert(name);
            names << name;
        }
        return names;
    }

    int Pick(qsizetype count) { return std::uniform_int_distribution<int>(0, int(count) - 1)(random_); }

private:
    std::mt19937 random_;
};

QStringList Words(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

bool HasDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// A figure word and the unit after it, as a reader takes them: the next
// word, where the figure ends in a digit and the next word is a unit (a
// plain one, one with "/" or "%", or one written out: "micrograms").
// Checked independently of the display's own reading.
QStringList FigureWithUnit(const QStringList& words, qsizetype at)
{
    QStringList run{words[at]};
    // "20)" and "20," end in their digit; "50%" has its unit.
    static const QRegularExpression endsInDigit(QStringLiteral("\\d[^\\p{L}\\p{N}%]*$"));
    static const QRegularExpression writtenOut(QStringLiteral("(?:gram|gramme|litre|liter|mole)s?\\W*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral("^(?:mg|mcg|\u00b5g|\u03bcg|ug|g|kg|ng|ml|l|dl|\u00b5l|\u03bcl|iu|u|"
                                                         "units?|mmol|mol|meq|h|hours|d|days|years)\\W*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (at + 1 < words.size() && words[at].contains(endsInDigit) && !HasDigit(words[at + 1])
        && (words[at + 1].contains(plain) || words[at + 1].contains(u'/') || words[at + 1].contains(u'%')
            || words[at + 1].contains(writtenOut)))
        run << words[at + 1];
    return run;
}

bool HoldsRun(const QStringList& words, const QStringList& run)
{
    for (qsizetype at = 0; at + run.size() <= words.size(); ++at) {
        if (words.mid(at, run.size()) == run) return true;
    }
    return false;
}

// The pieces between the marks, without the blanks beside them.
QStringList Pieces(const QString& shown)
{
    QStringList pieces;
    for (const QString& piece : shown.split(Mark)) {
        if (!piece.trimmed().isEmpty()) pieces << piece.trimmed();
    }
    return pieces;
}

// Whether the pieces lie in the text in their order.
bool InOrder(const QStringList& pieces, const QString& text)
{
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, at);
        if (found < 0) return false;
        at = found + piece.size();
    }
    return true;
}

bool Combining(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

// Each piece is a run of whole characters of the name: it is valid text,
// and where it lies in the name, it neither begins nor ends inside a
// character.
bool WholeCharacters(const QString& shown, const QString& name)
{
    if (!shown.isValidUtf16() || (shown.contains(QChar::ReplacementCharacter) && !name.contains(QChar::ReplacementCharacter)))
        return false;
    qsizetype at = 0;
    for (const QString& piece : Pieces(shown)) {
        const qsizetype found = name.indexOf(piece, at);
        if (found < 0) return false;
        const qsizetype end = found + piece.size();
        if (end < name.size() && (name[end].isLowSurrogate() || Combining(name[end]))) return false;
        if (name[found].isLowSurrogate() || Combining(name[found])) return false;
        at = end;
    }
    return true;
}

struct Room {
    std::string what;
    NameElision::Fits fits;
};

// Rooms of a character count each, from three to the name's own length.
std::vector<Room> CharacterRooms(qsizetype longest)
{
    std::vector<Room> rooms;
    for (qsizetype room = 3; room <= longest; ++room)
        rooms.push_back({std::to_string(room) + " characters", [room](const QString& text) { return text.size() <= room; }});
    return rooms;
}

// The popups' and the lists' rooms in pixels, at the legible floor and at
// the windows' own type.
std::vector<Room> PixelRooms()
{
    std::vector<Room> rooms;
    for (const int size : {7, 12}) {
        QFont face(QStringLiteral("DejaVu Sans"));
        face.setPixelSize(size);
        const QFontMetricsF metrics(face);
        for (int room = 40; room <= 420; room += 12) {
            rooms.push_back({std::to_string(room) + " px at " + std::to_string(size) + " px",
                             [metrics, room](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)) <= room; }});
        }
    }
    return rooms;
}

// The name's strength as a reader finds it: each figure of a concentration
// (its word or its unit holding "/", "%" or ":") with its unit, or, where it
// has none, each figure with its unit.
QList<QStringList> Strength(const QStringList& words)
{
    QList<QStringList> figures, concentrations;
    for (qsizetype at = 0; at < words.size(); ++at) {
        if (!HasDigit(words[at])) continue;
        const QStringList run = FigureWithUnit(words, at);
        figures << run;
        static const QRegularExpression concentration(QStringLiteral("[/%:]"));
        if (run.join(u' ').contains(concentration)) concentrations << run;
        at += run.size() - 1;
    }
    return concentrations.isEmpty() ? figures : concentrations;
}

// The first word's first four characters as they are read (all of it
// where shorter).
QString FirstLetters(const QString& word)
{
    qsizetype end = 0;
    for (int letters = 0; letters < 4 && end < word.size(); ++letters) {
        ++end;
        while (end < word.size() && (word[end].isLowSurrogate() || Combining(word[end]))) ++end;
    }
    return word.left(end);
}

// One name in every room, in growing order, checked against the rule:
// - where its core fits, what shows fits, begins with its drug's first four
//   letters and holds its strength whole, each figure with its unit;
// - where it does not, what shows fits but for "…" alone, and a figure in it
//   is one of the name's whole;
// - more room never shows less, and a cut never splits a character.
void CheckName(const QString& name, const std::vector<Room>& rooms)
{
    const QStringList words = Words(name);
    const QList<QStringList> strength = Strength(words);
    const QString core = NameElision::Core(name);
    const QString first = HasDigit(words.first()) ? words.first() : FirstLetters(words.first());
    QString before;
    for (const Room& room : rooms) {
        const QString shown = NameElision::Shown(name, room.fits);
        SCOPED_TRACE(name.toStdString() + " in " + room.what + ": " + shown.toStdString());
        ASSERT_TRUE(WholeCharacters(shown, name));
        if (room.fits(core)) {
            ASSERT_TRUE(room.fits(shown));
            ASSERT_TRUE(shown.startsWith(first));
            const QStringList shownWords = Words(shown);
            for (const QStringList& run : strength) ASSERT_TRUE(HoldsRun(shownWords, run)) << run.join(u' ').toStdString();
        } else {
            ASSERT_TRUE(room.fits(shown) || shown == Mark);
            static const QRegularExpression figure(QStringLiteral("\\S*\\d\\S*"));
            for (auto match = figure.globalMatch(shown); match.hasNext();) {
                const QString found = match.next().captured().remove(Mark);
                ASSERT_TRUE(words.contains(found)) << found.toStdString();
            }
        }
        // Rooms come in growing order within each kind of room.
        if (!before.isEmpty() && before != name && before != Mark) {
            ASSERT_TRUE(InOrder(Pieces(before), shown)) << "before: " << before.toStdString();
        }
        before = shown;
    }
}

void CheckNames(const QStringList& names)
{
    qsizetype longest = 0;
    for (const QString& name : names) longest = std::max(longest, name.size());
    const std::vector<Room> characters = CharacterRooms(longest);
    const std::vector<Room> pixels = PixelRooms();
    // The two type sizes each grow on their own.
    const auto half = pixels.begin() + qsizetype(pixels.size() / 2);
    for (const QString& name : names) {
        CheckName(name, characters);
        CheckName(name, std::vector<Room>(pixels.begin(), half));
        CheckName(name, std::vector<Room>(half, pixels.end()));
    }
}

// The families of names that once looked alike, and the names of the
// libraries a tester drew.
TEST(NameElisionRule, TheKnownFamiliesKeepTheRuleInEveryRoom)
{
    for (const NameFamily& family : NameFamilies()) {
        SCOPED_TRACE(std::string("names differing ") + family.differ);
        CheckNames(family.names);
    }
    CheckNames(RealisticNames(7).Names(200));
    CheckNames(RealisticNames::Ordinary());
}

class NameElisionProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(NameElisionProperty, GeneratedNamesKeepTheRuleInEveryRoom)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    Library library(seed);
    CheckNames(library.Names(2 + library.Pick(64)));
}

INSTANTIATE_TEST_SUITE_P(Seeded, NameElisionProperty, ::testing::Range(1u, 11u));

// Names of few words each, drawn from a handful of short ones with figures,
// points and characters beyond the basic plane.
class NameElisionCrowded : public ::testing::TestWithParam<unsigned> {};

TEST_P(NameElisionCrowded, NamesOfShortWordsKeepTheRuleInEveryRoom)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    Library library(seed);
    static const QStringList vocabulary{QStringLiteral("Mo"), QStringLiteral("mo"), QStringLiteral("sul"),
                                        QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("mg"),
                                        QStringLiteral("x💊"), QStringLiteral("1.5"), QStringLiteral("mg/ml")};
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        QStringList words;
        const int length = 1 + library.Pick(6);
        for (int w = 0; w < length; ++w) words << vocabulary[library.Pick(vocabulary.size())];
        names << words.join(u' ');
    }
    qsizetype longest = 0;
    for (const QString& name : names) longest = std::max(longest, name.size());
    for (const QString& name : names) CheckName(name, CharacterRooms(longest));
}

INSTANTIATE_TEST_SUITE_P(Seeded, NameElisionCrowded, ::testing::Range(1u, 201u));

}  // namespace
