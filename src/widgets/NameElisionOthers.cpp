#include "widgets/NameElision.h"

#include "widgets/NameWords.h"

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// Finding a name's telling words. Every word of the list is numbered once,
// and each number lists the names that hold it, so a question about the
// names holding some words looks only at the holders of the rarest of them.

namespace {

using WordIds = std::span<const int>;
// A word no name of the list holds.
constexpr int Unheld = -1;

// Which of a name's words are kept, as runs of neighbouring words.
struct Run {
    qsizetype From;
    qsizetype To;
};

std::vector<Run> Runs(const QList<bool>& kept)
{
    std::vector<Run> runs;
    for (qsizetype at = 0; at < kept.size(); ++at) {
        if (!kept[at]) continue;
        if (!runs.empty() && runs.back().To == at) {
            runs.back().To = at + 1;
        } else {
            runs.push_back({at, at + 1});
        }
    }
    return runs;
}

bool SameWords(WordIds other, WordIds name, qsizetype at, const Run& run)
{
    return std::equal(name.begin() + run.From, name.begin() + run.To, other.begin() + at);
}

// Whether another name holds the kept words of a name as its text would
// show them: in order; neighbours as neighbours; a first or last word in
// first or last place; and where the name has words before, between or
// after them (left out behind a "…", or shown), at least one word there too.
// Leftmost places leave the most room for the runs after them.
bool Holds(WordIds other, WordIds name, const std::vector<Run>& runs)
{
    const qsizetype size = qsizetype(other.size()), count = qsizetype(name.size());
    qsizetype at = 0;  // the first place the next run may take
    for (const Run& run : runs) {
        const qsizetype length = run.To - run.From;
        const bool first = run.From == 0, last = run.To == count;
        if (!first) ++at;
        // The last place it may take: at the end, or with a word after it.
        const qsizetype latest = last ? size - length : size - length - 1;
        qsizetype place = first ? 0 : last ? latest : at;
        if (place < at || place > latest || (first && last && place != latest)) return false;
        if (first || last) {
            if (!SameWords(other, name, place, run)) return false;
        } else {
            while (place <= latest && !SameWords(other, name, place, run)) ++place;
            if (place > latest) return false;
        }
        at = place + length;
    }
    return true;
}

}  // namespace

struct NameElision::Others::Index {
    explicit Index(const QStringList& names) : names(names)
    {
        starts.reserve(names.size() + 1);
        for (qsizetype at = 0; at < names.size(); ++at) {
            starts.push_back(qsizetype(ids.size()));
            const QStringView name(this->names[at]);
            for (qsizetype from = 0; from < name.size();) {
                while (from < name.size() && name[from].isSpace()) ++from;
                qsizetype to = from;
                while (to < name.size() && !name[to].isSpace()) ++to;
                if (to > from) Add(name.sliced(from, to - from), int(at));
                from = to;
            }
        }
        starts.push_back(qsizetype(ids.size()));
    }

    void Add(QStringView word, int name)
    {
        auto known = numbers.constFind(word);
        if (known == numbers.cend()) {
            known = numbers.insert(word, int(holders.size()));
            holders.emplace_back();
            texts.push_back(word);
            figure.push_back(NameWords::IsFigure(word));
            endsInDigit.push_back(NameWords::EndsInDigit(word));
            unitLike.push_back(NameWords::UnitLike(word));
            kindOf.push_back(NotYetKnown);
        }
        ids.push_back(*known);
        // A name holding a word twice is listed once.
        std::vector<int>& holding = holders[*known];
        if (holding.empty() || holding.back() != name) holding.push_back(name);
    }

    qsizetype Count() const { return names.size(); }

    // A name's words with its figures, and the units after them, made alike:
    // names of one shape differ in their figures alone.
    static constexpr int Figure = -2;
    static constexpr int Unit = -3;
    std::vector<int> Shape(qsizetype name) const
    {
        const WordIds words = Words(name);
        std::vector<int> shape(words.begin(), words.end());
        for (qsizetype at = 0; at < qsizetype(words.size()); ++at) {
            const int word = words[at], before = at > 0 ? words[at - 1] : Unheld;
            if (figure[word]) {
                shape[at] = Figure;
            } else if (before != Unheld && figure[before] && endsInDigit[before] && unitLike[word]) {
                shape[at] = Unit;
            }
        }
        return shape;
    }
    static std::vector<int> Shape(const NameWords& found, WordIds words)
    {
        std::vector<int> shape(words.begin(), words.end());
        for (qsizetype at = 0; at < found.Count(); ++at) {
            if (found.IsFigure(at)) {
                shape[at] = Figure;
            } else if (at > 0 && found.UnitOf(at - 1) == at) {
                shape[at] = Unit;
            }
        }
        return shape;
    }
    // The names of each shape, by its hash; made when first asked for.
    const QHash<size_t, std::vector<int>>& ByShape()
    {
        if (!byShape) {
            byShape.emplace();
            shapes.reserve(Count());
            for (qsizetype name = 0; name < Count(); ++name) {
                shapes.push_back(Shape(name));
                (*byShape)[qHashRange(shapes.back().begin(), shapes.back().end())].push_back(int(name));
            }
        }
        return *byShape;
    }
    WordIds Words(qsizetype name) const { return WordIds(ids).subspan(starts[name], starts[name + 1] - starts[name]); }

    const QStringList names;  // viewed by the keys of numbers
    QHash<QStringView, int> numbers;
    std::vector<int> ids;  // every name's words, one name after another
    std::vector<qsizetype> starts;  // where each name's begin
    std::vector<std::vector<int>> holders;  // by word
    std::vector<bool> figure, endsInDigit, unitLike;  // by word
    std::vector<QStringView> texts;                   // by word
    std::vector<int> kindOf;                          // by word, for a figure, once asked for
    QHash<QString, int> kinds;
    static constexpr int NotYetKnown = -2;

    // A figure's kind by number, numbered as first asked for; Unheld for a
    // word that is no figure.
    int KindOf(int word)
    {
        if (kindOf[word] == NotYetKnown) kindOf[word] = figure[word] ? KindNumber(NameWords::Kind(texts[word])) : Unheld;
        return kindOf[word];
    }
    int KindNumber(const QString& kind)
    {
        const int number = kinds.value(kind, int(kinds.size()));
        kinds.insert(kind, number);
        return number;
    }
    std::optional<QHash<size_t, std::vector<int>>> byShape;
    std::vector<std::vector<int>> shapes;  // by name, with byShape
    QHash<QString, QList<bool>> telling;
};

namespace {

// Keeps a word, and with a figure its unit.
void Keep(QList<bool>& kept, const NameWords& words, qsizetype at)
{
    kept[at] = true;
    if (const qsizetype unit = words.UnitOf(at); unit >= 0) kept[unit] = true;
}

// The question asked about one name: which other names of the list hold
// some of its words as its text shows them.
class Telling {
public:
    using Index = NameElision::Others::Index;

    Telling(WordIds name, const Index& index) : name_(name), index_(index) {}

    // The names holding the kept words, of those given (of every other name
    // where none are given). A name with the same words is no other.
    std::vector<int> Holding(const QList<bool>& kept, const std::optional<std::vector<int>>& among) const
    {
        const std::vector<Run> runs = Runs(kept);
        std::vector<int> holding;
        auto take = [&](int other) {
            const WordIds words = index_.Words(other);
            if (!std::ranges::equal(words, name_) && Holds(words, name_, runs)) holding.push_back(other);
        };
        if (among) {
            for (const int other : *among) take(other);
            return holding;
        }
        const std::vector<int>* rarest = nullptr;
        for (qsizetype word = 0; word < kept.size(); ++word) {
            if (!kept[word]) continue;
            if (name_[word] == Unheld) return holding;
            const std::vector<int>& held = index_.holders[name_[word]];
            if (!rarest || held.size() < rarest->size()) rarest = &held;
        }
        if (rarest) {
            for (const int other : *rarest) take(other);
            return holding;
        }
        for (int other = 0; other < int(index_.Count()); ++other) take(other);
        return holding;
    }

    // Keeps each figure, with its unit, where another name differs from it
    // in figures alone: where they differ, each at the same place holds a
    // figure, or the unit after one.
    void KeepDifferingFigures(const NameWords& words, Index& index, QList<bool>& kept) const
    {
        const std::vector<int> shape = Index::Shape(words, name_);
        auto everyFigureKept = [&] {
            for (qsizetype word = 0; word < words.Count(); ++word) {
                if (shape[word] == Index::Figure && !kept[word]) return false;
            }
            return true;
        };
        if (everyFigureKept()) return;
        for (const int other : index.ByShape().value(qHashRange(shape.begin(), shape.end()))) {
            if (index.shapes[other] != shape) continue;
            const WordIds otherWords = index.Words(other);
            for (qsizetype word = 0; word < words.Count(); ++word) {
                if (otherWords[word] != name_[word]) Keep(kept, words, words.IsFigure(word) ? word : word - 1);
            }
            // Once every figure shows, no other name shows more.
            if (everyFigureKept()) return;
        }
    }

    // Keeps each figure, with its unit, that another name of the same drug
    // (of the same first word) lacks where that name has a figure of the
    // same kind and unit in its place: two strengths of one drug show their
    // strengths, while a figure every such name shares ("0.9%") need not.
    void KeepFiguresOfTheSameDrug(const NameWords& words, Index& index, QList<bool>& kept) const
    {
        if (name_[0] == Unheld) return;
        struct Figure {
            qsizetype at;
            qsizetype length;
            int kind;
            int unit;
        };
        std::vector<Figure> figures;
        for (qsizetype at = 0; at < words.Count(); ++at) {
            if (!words.IsFigure(at)) continue;
            const bool unit = words.UnitOf(at) >= 0;
            figures.push_back({at, unit ? 2 : 1, index.KindNumber(NameWords::Kind(words.Text(at))),
                               unit ? name_[at + 1] : Unheld});
        }
        auto holds = [](WordIds in, WordIds run) { return std::ranges::search(in, run).begin() != in.end(); };
        auto everyFigureKept = [&] {
            return std::ranges::all_of(figures, [&](const Figure& figure) { return bool(kept[figure.at]); });
        };
        if (everyFigureKept()) return;
        for (const int other : index.holders[name_[0]]) {
            const WordIds otherWords = index.Words(other);
            if (otherWords[0] != name_[0] || std::ranges::equal(otherWords, name_)) continue;
            for (qsizetype at = 0; at < qsizetype(otherWords.size()); ++at) {
                const int word = otherWords[at];
                if (!index.figure[word]) continue;
                const bool hasUnit =
                    at + 1 < qsizetype(otherWords.size()) && index.endsInDigit[word] && index.unitLike[otherWords[at + 1]];
                const WordIds run = otherWords.subspan(at, hasUnit ? 2 : 1);
                const int unit = hasUnit ? otherWords[at + 1] : Unheld;
                for (const Figure& figure : figures) {
                    const WordIds own = name_.subspan(figure.at, figure.length);
                    if (figure.kind == index.KindOf(word) && figure.unit == unit
                        && !std::ranges::equal(own, run) && !holds(otherWords, own))
                        Keep(kept, words, figure.at);
                }
            }
            if (everyFigureKept()) return;
        }
    }

private:
    WordIds name_;
    const Index& index_;
};

// A word or two to keep more, and what that tells.
struct Choice {
    QList<bool> kept;
    qsizetype left = 0;  // other names still holding the kept words
    qsizetype words = 0;
    qsizetype inner = 0;  // letters of the words kept that are neither first nor last
    qsizetype letters = 0;
    qsizetype at = 0;

    bool BetterThan(const Choice& other) const
    {
        if (left != other.left) return left < other.left;
        if (words != other.words) return words < other.words;
        // A first or last word shows as the name grows in any case.
        if (inner != other.inner) return inner < other.inner;
        if (letters != other.letters) return letters < other.letters;
        // Nearest the start, where the name is read from.
        return at < other.at;
    }
};

}  // namespace

NameElision::Others::Others() = default;

NameElision::Others::Others(const QStringList& names) : names_(names) {}

QList<bool> NameElision::Others::Telling(const QString& name) const
{
    const NameWords words(name);
    QList<bool> kept(words.Count(), false);
    if (names_.isEmpty() || words.Count() == 0) return kept;
    if (!index_) {
        // A popup refilled with the rows it had finds them numbered already:
        // the last list numbered is kept for that.
        static std::shared_ptr<Index> recent;
        index_ = recent && recent->names == names_ ? recent : std::make_shared<Index>(names_);
        recent = index_;
    }
    Index& index = *index_;
    if (const auto known = index.telling.constFind(name); known != index.telling.cend()) return *known;

    std::vector<int> ids;
    for (qsizetype word = 0; word < words.Count(); ++word) ids.push_back(index.numbers.value(words.Text(word), Unheld));
    const ::Telling question(ids, index);
    const qsizetype others = qsizetype(question.Holding(QList<bool>(words.Count(), false), std::nullopt).size());

    if (others > 0) {
        question.KeepDifferingFigures(words, index, kept);
        question.KeepFiguresOfTheSameDrug(words, index, kept);
        // Then a word, or two neighbours, at a time, the one leaving the
        // fewest other names that could draw the same, until none can.
        std::optional<std::vector<int>> left;
        if (kept.contains(true)) left = question.Holding(kept, std::nullopt);
        while (left ? !left->empty() : true) {
            std::optional<Choice> best;
            for (qsizetype at = 0; at < words.Count(); ++at) {
                for (const qsizetype span : {1, 2}) {
                    if (at + span > words.Count()) continue;
                    Choice choice{kept};
                    for (qsizetype word = at; word < at + span; ++word) {
                        if (!choice.kept[word]) Keep(choice.kept, words, word);
                    }
                    if (choice.kept == kept) continue;
                    for (qsizetype word = 0; word < words.Count(); ++word) {
                        if (choice.kept[word] == kept[word]) continue;
                        ++choice.words;
                        choice.letters += words.Text(word).size();
                        if (word > 0 && word < words.Count() - 1) choice.inner += words.Text(word).size();
                    }
                    choice.at = at;
                    choice.left = qsizetype(question.Holding(choice.kept, left).size());
                    if (!best || choice.BetterThan(*best)) best = std::move(choice);
                }
            }
            const qsizetype before = left ? qsizetype(left->size()) : others;
            if (!best || best->left >= before) {
                // Nothing less tells it: the whole name does.
                kept.fill(true);
                break;
            }
            kept = best->kept;
            left = question.Holding(kept, left);
        }
    }
    index.telling.insert(name, kept);
    return kept;
}
