#include "widgets/NameElision.h"

#include "NameFamilies.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

// The name display's promise, checked over generated libraries rather than
// the names that once showed a fault: in every room, from three characters
// to the whole name and in the pixel rooms of the popups and lists,
// - no two different names of one list draw the same text, in any rooms;
// - where two names differ in figures alone, or are of one drug with figures
//   of one kind and unit but other values, those figures show whole, each
//   with its unit;
// - more room never shows less;
// - a cut never splits a character;
// - what is shown fits wherever the least the name shows fits.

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
// word, where the figure ends in a digit and the next word is a short one
// without digits, or a unit written out ("micrograms"). Checked
// independently of the display's own reading.
QStringList FigureWithUnit(const QStringList& words, qsizetype at)
{
    QStringList run{words[at]};
    // "20)" and "20," end in their digit; "50%" has its unit.
    static const QRegularExpression endsInDigit(QStringLiteral("\\d[^\\p{L}\\p{N}%]*$"));
    static const QRegularExpression writtenOut(QStringLiteral("(?:gram|gramme|litre|liter|mole)s?\\W*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (at + 1 < words.size() && words[at].contains(endsInDigit) && !HasDigit(words[at + 1])
        && (words[at + 1].size() <= 8 || words[at + 1].contains(u'/') || words[at + 1].contains(u'%')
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

// Every name of the list in every room, checked against the promise.
// Every text a name of the list draws in some room, and whose it is.
using DrawnBy = QHash<QString, QString>;

void CheckList(const QStringList& names, const std::vector<Room>& rooms, unsigned seed, DrawnBy& drawnBy)
{
    const NameElision::Others list(names);
    for (const QString& name : names) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + name.toStdString());
        const QStringList words = Words(name);
        // Where another name differs from it in figures alone (and their
        // units), those figures with their units.
        QList<QStringList> telling;
        for (const QString& other : names) {
            const QStringList otherWords = Words(other);
            if (other == name || otherWords.size() != words.size()) continue;
            auto figureAt = [](const QStringList& in, qsizetype at) {
                if (HasDigit(in[at])) return at;
                if (at > 0 && HasDigit(in[at - 1]) && FigureWithUnit(in, at - 1).size() == 2) return at - 1;
                return qsizetype(-1);
            };
            QList<QStringList> differing;
            bool inFiguresAlone = true;
            for (qsizetype at = 0; at < words.size() && inFiguresAlone; ++at) {
                if (words[at] == otherWords[at]) continue;
                const qsizetype figure = figureAt(words, at);
                inFiguresAlone = figure >= 0 && figure == figureAt(otherWords, at);
                if (inFiguresAlone) differing << FigureWithUnit(words, figure);
            }
            if (inFiguresAlone) telling += differing;
        }
        // Where another name of the same drug has a figure of the same kind
        // and unit with another value, the figures it lacks.
        auto figures = [](const QStringList& in) {
            QList<QStringList> runs;
            for (qsizetype at = 0; at < in.size(); ++at) {
                if (HasDigit(in[at])) runs << FigureWithUnit(in, at);
            }
            return runs;
        };
        auto kind = [](const QStringList& run) {
            static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)*"));
            QStringList kinded = run;
            kinded[0].replace(number, QStringLiteral("#"));
            return kinded;
        };
        for (const QString& other : names) {
            const QStringList otherWords = Words(other);
            if (other == name || otherWords.first() != words.first()) continue;
            for (const QStringList& own : figures(words)) {
                if (HoldsRun(otherWords, own)) continue;
                const QList<QStringList> theirs = figures(otherWords);
                if (std::any_of(theirs.begin(), theirs.end(),
                                [&](const QStringList& run) { return run != own && kind(run) == kind(own); }))
                    telling << own;
            }
        }
        const QString least = NameElision::Least(name, list);
        QString before;
        for (const Room& room : rooms) {
            const QString shown = NameElision::Shown(name, room.fits, list);
            SCOPED_TRACE(room.what + ": " + shown.toStdString());
            const auto drawn = drawnBy.constFind(shown);
            ASSERT_TRUE(drawn == drawnBy.cend() || *drawn == name) << "also drawn for " << drawn->toStdString();
            drawnBy.insert(shown, name);
            if (shown != name) {
                const QStringList shownWords = Words(shown);
                for (const QStringList& run : telling) ASSERT_TRUE(HoldsRun(shownWords, run)) << run.join(u' ').toStdString();
            }
            ASSERT_TRUE(WholeCharacters(shown, name));
            if (room.fits(least)) { ASSERT_TRUE(room.fits(shown)); }
            // Rooms come in growing order within each kind of room.
            if (!before.isEmpty() && before != name) { ASSERT_TRUE(InOrder(Pieces(before), shown)) << "before: " << before.toStdString(); }
            before = shown;
        }
    }
}

// Every rule over the families of names that once looked alike, in every
// room of each kind.
TEST(NameElisionPromise, TheKnownFamiliesKeepThePromiseInEveryRoom)
{
    const std::vector<Room> pixels = PixelRooms();
    const auto half = pixels.begin() + qsizetype(pixels.size() / 2);
    for (const NameFamily& family : NameFamilies()) {
        SCOPED_TRACE(std::string("names differing ") + family.differ);
        qsizetype longest = 0;
        for (const QString& name : family.names) longest = std::max(longest, name.size());
        DrawnBy drawnBy;
        CheckList(family.names, CharacterRooms(longest), 0, drawnBy);
        CheckList(family.names, std::vector<Room>(pixels.begin(), half), 0, drawnBy);
        CheckList(family.names, std::vector<Room>(half, pixels.end()), 0, drawnBy);
    }
}

class NameElisionProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(NameElisionProperty, GeneratedLibrariesKeepThePromiseInEveryRoom)
{
    const unsigned seed = GetParam();
    Library library(seed);
    const int count = 2 + library.Pick(64);
    const QStringList names = library.Names(count);
    qsizetype longest = 0;
    for (const QString& name : names) longest = std::max(longest, name.size());
    DrawnBy drawnBy;
    {
        SCOPED_TRACE("character rooms");
        CheckList(names, CharacterRooms(longest), seed, drawnBy);
    }
    const std::vector<Room> pixels = PixelRooms();
    // The two type sizes each grow on their own.
    const auto half = pixels.begin() + qsizetype(pixels.size() / 2);
    {
        SCOPED_TRACE("pixel rooms at 7 px");
        CheckList(names, std::vector<Room>(pixels.begin(), half), seed, drawnBy);
    }
    {
        SCOPED_TRACE("pixel rooms at 12 px");
        CheckList(names, std::vector<Room>(half, pixels.end()), seed, drawnBy);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, NameElisionProperty, ::testing::Range(1u, 11u));

// Lists of few words each, drawn from a handful, so that names hold each
// other's words in every order: the telling words must hold where no
// figure or rare word makes it easy.
class NameElisionCrowded : public ::testing::TestWithParam<unsigned> {};

TEST_P(NameElisionCrowded, ListsOfLookAlikeWordsKeepThePromiseInEveryRoom)
{
    const unsigned seed = GetParam();
    Library library(seed);
    static const QStringList vocabulary{QStringLiteral("Mo"), QStringLiteral("mo"), QStringLiteral("sul"),
                                        QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("mg"),
                                        QStringLiteral("x💊"), QStringLiteral("1.5")};
    QStringList names;
    const int count = 2 + library.Pick(30);
    for (int tries = 0; names.size() < count && tries < 1000; ++tries) {
        QStringList words;
        const int length = 1 + library.Pick(6);
        for (int i = 0; i < length; ++i) words << vocabulary[library.Pick(vocabulary.size())];
        const QString name = words.join(u' ');
        if (!names.contains(name)) names << name;
    }
    DrawnBy drawnBy;
    CheckList(names, CharacterRooms(40), seed, drawnBy);
}

INSTANTIATE_TEST_SUITE_P(Seeded, NameElisionCrowded, ::testing::Range(1u, 201u));

}  // namespace
