#include "widgets/NameElision.h"

#include <QList>
#include <QStringView>
#include <algorithm>
#include <optional>

namespace {

// A part of the name that is shown: from one position up to another.
struct Part {
    qsizetype From;
    qsizetype To;
};
using Parts = QList<Part>;

// However the names meet, a name is told apart in at most this many rounds,
// each showing one more place where it differs from another.
constexpr int MostRounds = 16;

// A digit, or a point or comma beside one: "0.75", ".5" and "1,000" are one
// figure each.
bool InFigure(const QString& name, qsizetype at)
{
    const QChar c = name[at];
    if (c.isDigit()) return true;
    if (c != u'.' && c != u',') return false;
    return (at > 0 && name[at - 1].isDigit()) || (at + 1 < name.size() && name[at + 1].isDigit());
}

bool MayCutBefore(const QString& name, qsizetype at)
{
    return !NameElision::PartsFigure(name, at);
}

Parts Words(const QString& name)
{
    Parts words;
    for (qsizetype at = 0; at < name.size();) {
        while (at < name.size() && name[at].isSpace()) ++at;
        const qsizetype from = at;
        while (at < name.size() && !name[at].isSpace()) ++at;
        if (at > from) words.append({from, at});
    }
    return words;
}

bool OnlyBlanks(const QString& name, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at) {
        if (!name[at].isSpace()) return false;
    }
    return true;
}

// In order, apart, and never with nothing but blanks left out between two
// parts or at either end: "…" takes more room than a blank and tells less.
Parts Normalized(const QString& name, Parts parts)
{
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.From < b.From; });
    Parts apart;
    for (const Part& part : parts) {
        if (part.To <= part.From) continue;
        if (!apart.isEmpty() && OnlyBlanks(name, apart.last().To, part.From)) {
            apart.last().To = std::max(apart.last().To, part.To);
            continue;
        }
        apart.append(part);
    }
    if (!apart.isEmpty()) {
        if (OnlyBlanks(name, 0, apart.first().From)) apart.first().From = 0;
        if (OnlyBlanks(name, apart.last().To, name.size())) apart.last().To = name.size();
    }
    return apart;
}

QString Compose(const QString& name, const Parts& parts)
{
    QString shown;
    // Blanks around what is left out stay around the mark, so whole words
    // left out read as such.
    auto leftOut = [&](qsizetype from, qsizetype to) {
        if (!shown.isEmpty() && name[from].isSpace()) shown += u' ';
        shown += NameElision::Mark();
        if (to < name.size() && name[to - 1].isSpace()) shown += u' ';
    };
    qsizetype at = 0;
    for (const Part& part : parts) {
        if (part.From > at) leftOut(at, part.From);
        shown += QStringView(name).sliced(part.From, part.To - part.From);
        at = part.To;
    }
    if (at < name.size()) leftOut(at, name.size());
    return shown;
}

// Whether another name could show these parts of the name: it starts and
// ends as they do and holds the parts between in their order, with at least
// one letter left out wherever the name has one left out, and a blank beside
// each mark wherever the name has one there. The blanks beside a mark are
// drawn ("… 3.3 mg/ml" is not "…13.3 mg/ml"), and a figure is never cut, so
// they tell names apart as the letters do.
bool CouldShow(const QString& other, const QString& name, const Parts& parts)
{
    const QStringView whole(name), seen(other);
    auto sameBlank = [&](qsizetype inName, qsizetype inOther) {
        return name[inName].isSpace() == other[inOther].isSpace();
    };
    qsizetype at = 0, end = seen.size();
    qsizetype first = 0, last = parts.size();
    if (!parts.isEmpty() && parts.first().From == 0) {
        const qsizetype to = parts.first().To;
        if (!seen.startsWith(whole.first(to))) return false;
        if (to < name.size() && (to >= end || !sameBlank(to, to))) return false;
        at = to;
        first = 1;
    }
    if (last > first && parts.last().To == name.size()) {
        const qsizetype from = parts.last().From;
        if (!seen.endsWith(whole.sliced(from))) return false;
        end -= name.size() - from;
        if (end <= at || !sameBlank(from - 1, end - 1)) return false;
        --last;
    }
    // Each part between at its first place that has the blanks of the name
    // on both sides: whether a place will do depends on nothing else, so the
    // first leaves the most room for the parts after it.
    for (qsizetype i = first; i < last; ++i) {
        const Part& part = parts[i];
        const QStringView piece = whole.sliced(part.From, part.To - part.From);
        qsizetype found = at;
        do {
            found = found + 1 < end ? seen.first(end).indexOf(piece, found + 1) : -1;
            if (found < 0) return false;
        } while (found + piece.size() >= end || !sameBlank(part.From - 1, found - 1)
                 || !sameBlank(part.To, found + piece.size()));
        at = found + piece.size();
    }
    return at < end;
}

// The first and the last word of a text: up to its first blank, and from
// its last.
QStringView FirstWord(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from].isSpace()) ++from;
    qsizetype to = from;
    while (to < text.size() && !text[to].isSpace()) ++to;
    return text.sliced(from, to - from);
}

QStringView LastWord(QStringView text)
{
    qsizetype to = text.size();
    while (to > 0 && text[to - 1].isSpace()) --to;
    qsizetype from = to;
    while (from > 0 && !text[from - 1].isSpace()) --from;
    return text.sliced(from, to - from);
}

// Another name of others that could look like it. A name that shows the
// same text starts with the same words where a blank follows the start
// shown (the mark has it before it), and ends with the same words where one
// goes before the end shown: only the names of that first or last word can.
const QString* LookAlike(const QString& name, const Parts& parts, const QString& shown,
                         const NameElision::Others& others)
{
    const QStringList& names = others.Names();
    auto alike = [&](const QString& other) {
        return other != name && (other == shown || CouldShow(other, name, parts));
    };
    const bool wordsFirst = !parts.isEmpty() && parts.first().From == 0 && parts.first().To < name.size()
        && name[parts.first().To].isSpace();
    const bool wordsLast = !parts.isEmpty() && parts.last().To == name.size() && parts.last().From > 0
        && name[parts.last().From - 1].isSpace();
    std::optional<QList<qsizetype>> few;
    if (wordsFirst) few = others.WithFirstWord(FirstWord(name));
    if (wordsLast) {
        QList<qsizetype> ending = others.WithLastWord(LastWord(name));
        if (!few || ending.size() < few->size()) few = std::move(ending);
    }
    if (few) {
        for (const qsizetype at : *few) {
            if (alike(names[at])) return &names[at];
        }
        return nullptr;
    }
    for (const QString& other : names) {
        if (alike(other)) return &other;
    }
    return nullptr;
}

bool Covered(const Parts& parts, const Part& part)
{
    return std::any_of(parts.cbegin(), parts.cend(),
                       [&](const Part& shown) { return shown.From <= part.From && part.To <= shown.To; });
}

// The word at a position; where it falls between words, the words on both
// sides with the blanks between.
Part WordAt(const QString& name, qsizetype at)
{
    qsizetype from = at, to = at;
    if (at >= name.size() || name[at].isSpace()) {
        while (from > 0 && name[from - 1].isSpace()) --from;
        while (to < name.size() && name[to].isSpace()) ++to;
    }
    while (from > 0 && !name[from - 1].isSpace()) --from;
    while (to < name.size() && !name[to].isSpace()) ++to;
    return {from, to};
}

// The words on both sides of a position, so that what is there, or is not,
// shows.
Part WordsAround(const QString& name, qsizetype at)
{
    qsizetype from = at, to = at;
    while (from > 0 && name[from - 1].isSpace()) --from;
    while (from > 0 && !name[from - 1].isSpace()) --from;
    while (to < name.size() && name[to].isSpace()) ++to;
    while (to < name.size() && !name[to].isSpace()) ++to;
    return {from, to};
}

// The smallest piece around a position that a cut may bound: the figure or
// the letter there; where wide is asked for, from the last letter before it,
// so that what is missing there shows too.
Part PieceAt(const QString& name, qsizetype at, bool wide)
{
    qsizetype from = at, to = std::min(name.size(), at + 1);
    if (wide) {
        while (from > 0 && name[from - 1].isSpace()) --from;
        from = std::max<qsizetype>(0, from - 1);
    }
    while (!MayCutBefore(name, from)) --from;
    while (!MayCutBefore(name, to)) ++to;
    return {from, to};
}

// Where two names part, seen from the start and from the end: the parts of
// the name that would show the difference, whole words first, the narrowest
// first.
QList<Part> Differences(const QString& name, const QString& other)
{
    const qsizetype shorter = std::min(name.size(), other.size());
    qsizetype front = 0;
    while (front < shorter && name[front] == other[front]) ++front;
    qsizetype back = 0;
    while (back < shorter - front && name[name.size() - 1 - back] == other[other.size() - 1 - back]) ++back;
    QList<Part> differences;
    for (const qsizetype at : {front, name.size() - back})
        differences << WordAt(name, at) << WordsAround(name, at);
    for (const qsizetype at : {front, name.size() - back})
        differences << PieceAt(name, at, false) << PieceAt(name, at, true);
    // Blanks at their edges show nothing.
    for (Part& part : differences) {
        while (part.From < part.To && name[part.From].isSpace()) ++part.From;
        while (part.To > part.From && name[part.To - 1].isSpace()) --part.To;
    }
    differences.removeIf([](const Part& part) { return part.To <= part.From; });
    return differences;
}

class Grower {
public:
    Grower(const QString& name, const NameElision::Fits& fits) : name_(name), fits_(fits), words_(Words(name)) {}

    // The required parts and as much of the start and the end around them as
    // fits, the end that shows less taking the next piece, the start first:
    // a whole word, or where that end shows no whole word yet, as much of
    // its word as fits. None when the required parts alone do not fit.
    std::optional<Parts> Grow(const Parts& required) const
    {
        Parts shown = Normalized(name_, required);
        if (!required.isEmpty() && !Fits(shown)) return std::nullopt;
        const qsizetype count = words_.size();
        qsizetype headEnd = 0, tailFrom = name_.size();
        qsizetype headWords = 0, tailWords = 0;
        bool growHead = count > 0, growTail = count > 0;
        auto with = [&](qsizetype end, qsizetype from) {
            Parts parts = required;
            if (end > 0) parts.append({0, end});
            if (from < name_.size()) parts.append({from, name_.size()});
            return Normalized(name_, parts);
        };
        while (growHead || growTail) {
            const bool head = growHead && (!growTail || headEnd <= name_.size() - tailFrom);
            bool& growing = head ? growHead : growTail;
            if (headWords + tailWords >= count) {
                growing = false;
                continue;
            }
            const Part word = head ? words_[headWords] : words_[count - 1 - tailWords];
            const bool inWord = head ? headEnd > word.From : tailFrom < word.To;
            const bool none = (head ? headWords : tailWords) == 0;
            // A whole word where it fits; inside a word only while no whole
            // word of that end shows.
            qsizetype cut = head ? word.To : word.From;
            Parts parts = with(head ? cut : headEnd, head ? tailFrom : cut);
            // A first whole word leaves room for the least of the other end.
            const bool otherNone = head ? tailFrom == name_.size() && growTail : headEnd == 0 && growHead;
            const qsizetype least = otherNone ? NextCut(words_[head ? count - 1 : 0], head ? tailFrom : headEnd, !head) : -1;
            const Parts withLeast = least < 0 ? parts : with(head ? cut : least, head ? least : cut);
            if (inWord || !Fits(withLeast)) {
                cut = none ? NextCut(word, head ? headEnd : tailFrom, head) : -1;
                if (cut < 0) {
                    growing = false;
                    continue;
                }
                parts = with(head ? cut : headEnd, head ? tailFrom : cut);
                if (!Fits(parts)) {
                    growing = false;
                    continue;
                }
            }
            shown = parts;
            if (head) {
                headEnd = cut;
                if (cut == word.To) ++headWords;
            } else {
                tailFrom = cut;
                if (cut == word.From) ++tailWords;
            }
        }
        // A part cut inside a word takes more of that word where it fits.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (const bool left : {true, false}) {
                // Widened, a part may join the next and leave fewer.
                while (i < shown.size()) {
                    const Part part = shown[i];
                    const qsizetype edge = left ? part.From : part.To;
                    if (edge <= 0 || edge >= name_.size() || name_[edge - 1].isSpace() || name_[edge].isSpace()) break;
                    const qsizetype cut = NextCut(WordAt(name_, edge), edge, !left);
                    if (cut < 0) break;
                    Parts wider = shown;
                    (left ? wider[i].From : wider[i].To) = cut;
                    wider = Normalized(name_, wider);
                    if (!Fits(wider)) break;
                    shown = wider;
                }
            }
        }
        return shown;
    }

    // Of the ends shown, the first word and the last where they show whole
    // and whole is asked for, else the least piece of them.
    Parts Ends(const Parts& shown, bool whole) const
    {
        Parts ends;
        if (shown.isEmpty() || words_.isEmpty()) return ends;
        const Part first = words_.first(), last = words_.last();
        if (shown.first().From == 0) {
            const qsizetype to = whole && shown.first().To >= first.To ? first.To : NextCut(first, 0, true);
            if (to > 0) ends.append({0, to});
        }
        if (shown.last().To == name_.size()) {
            const qsizetype from = whole && shown.last().From <= last.From ? last.From : NextCut(last, name_.size(), false);
            if (from >= 0) ends.append({from, name_.size()});
        }
        return ends;
    }

private:
    bool Fits(const Parts& parts) const { return fits_(Compose(name_, parts)); }

    // The next place a piece of the word may end (from its start) or begin
    // (to its end) beyond where it does now; -1 where there is none.
    qsizetype NextCut(const Part& word, qsizetype now, bool fromStart) const
    {
        if (fromStart) {
            for (qsizetype at = std::max(now, word.From) + 1; at <= word.To; ++at) {
                if (MayCutBefore(name_, at)) return at;
            }
        } else {
            for (qsizetype at = std::min(now, word.To) - 1; at >= word.From; --at) {
                if (MayCutBefore(name_, at)) return at;
            }
        }
        return -1;
    }

    const QString& name_;
    const NameElision::Fits& fits_;
    const Parts words_;
};

}  // namespace

NameElision::Others::Others(const QStringList& names) : names_(names), looksUp_(0), indexed_(false) {}

namespace {

// Past this many words asked for, indexing every name once costs less than
// looking through them again for each.
constexpr int LookUpsBeforeIndexing = 8;

}  // namespace

void NameElision::Others::IndexAll() const
{
    byFirstWord_.clear();
    byLastWord_.clear();
    for (qsizetype at = 0; at < names_.size(); ++at) {
        byFirstWord_[FirstWord(names_[at]).toString()].append(at);
        byLastWord_[LastWord(names_[at]).toString()].append(at);
    }
    indexed_ = true;
}

QList<qsizetype> NameElision::Others::With(QStringView word, bool first) const
{
    Index& index = first ? byFirstWord_ : byLastWord_;
    const QString key = word.toString();
    if (!indexed_) {
        if (const auto found = index.constFind(key); found != index.cend()) return *found;
        if (++looksUp_ > LookUpsBeforeIndexing) {
            IndexAll();
        } else {
            QList<qsizetype> positions;
            for (qsizetype at = 0; at < names_.size(); ++at) {
                if ((first ? FirstWord(names_[at]) : LastWord(names_[at])) == word) positions.append(at);
            }
            return *index.insert(key, positions);
        }
    }
    return index.value(key);
}

QList<qsizetype> NameElision::Others::WithFirstWord(QStringView word) const
{
    return With(word, true);
}

QList<qsizetype> NameElision::Others::WithLastWord(QStringView word) const
{
    return With(word, false);
}

bool NameElision::PartsFigure(const QString& text, qsizetype at)
{
    if (at <= 0 || at >= text.size()) return false;
    if ((text[at] == u'-' || text[at] == u'+') && at + 1 < text.size() && text[at + 1].isDigit()
        && !text[at - 1].isSpace())
        return true;
    if ((text[at - 1] == u'-' || text[at - 1] == u'+') && text[at].isDigit()) return true;
    return InFigure(text, at - 1) && InFigure(text, at);
}

QString NameElision::Mark()
{
    return QStringLiteral("\u2026");
}

QString NameElision::Shown(const QString& name, const Fits& fits, const Others& others)
{
    if (fits(name)) return name;
    const Grower grower(name, fits);
    Parts parts = *grower.Grow({});
    QString shown = Compose(name, parts);
    // What tells it apart is shown beside the two ends, never in their place:
    // the first and the last word stay, or where the room is too narrow for
    // them beside it, the least of them.
    const Parts plain = parts;
    Parts places;
    for (int round = 0; round < MostRounds; ++round) {
        const QString* other = LookAlike(name, parts, shown, others);
        if (!other) break;
        // One more place where the two differ, the first that fits.
        std::optional<Parts> grown;
        for (const bool wholeEnds : {true, false}) {
            for (const Part& difference : Differences(name, *other)) {
                if (Covered(parts, difference)) continue;
                Parts more = grower.Ends(plain, wholeEnds) + places;
                more.append(difference);
                grown = grower.Grow(more);
                if (grown) {
                    places.append(difference);
                    break;
                }
            }
            if (grown) break;
        }
        if (!grown) break;
        parts = *grown;
        shown = Compose(name, parts);
    }
    return shown;
}
