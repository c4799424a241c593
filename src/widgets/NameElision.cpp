#include "widgets/NameElision.h"

#include "widgets/NameWords.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace {

// The letters of its first word a name shows at the least.
constexpr int FirstWordLetters = 4;
// A step longer than this is taken for one that does not fit: no room holds
// it, and composing every step of a text of thousands of words would take
// time that grows with its square.
constexpr qsizetype LongestStep = 4000;

// A part of the name that is shown: from one position up to another.
struct Part {
    qsizetype From;
    qsizetype To;
};
using Parts = QList<Part>;

// A digit, or a point or comma beside one: "0.75", ".5" and "1,000" are one
// figure each.
bool InFigure(const QString& name, qsizetype at)
{
    const QChar c = name[at];
    if (c.isDigit()) return true;
    if (c != u'.' && c != u',') return false;
    return (at > 0 && name[at - 1].isDigit()) || (at + 1 < name.size() && name[at + 1].isDigit());
}

bool OnlyBlanks(const QString& name, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at) {
        if (!name[at].isSpace()) return false;
    }
    return true;
}

// Apart, and never with nothing but blanks left out between two parts or at
// either end: "…" takes more room than a blank and tells less. The parts
// come in their order in the name.
Parts Joined(const QString& name, const Parts& parts)
{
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
    if (parts.isEmpty()) return NameElision::Mark();
    QString shown;
    // Blanks around what is left out stay around the mark, so whole words
    // left out read as such, and a word cut touches its mark.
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

// A figure of a concentration: its own word or its unit holds "/", "%" or
// a ratio's ":" ("10 mg/ml", "0.9%", "1:200000").
bool Concentration(QStringView figure, QStringView unit)
{
    auto names = [](QStringView word) { return word.contains(u'/') || word.contains(u'%') || word.contains(u':'); };
    return names(figure) || names(unit);
}

// The steps of one name (see the header): its core, then its first word a
// letter at a time, then its other words in reading order; below the core,
// the letters of its first word, then its kept words and figures from the
// last, then everything but "…".
class Growth {
public:
    Growth(const QString& name, NameElision::Kept kept)
        : name_(name), words_(name), graphemes_(name.size() + 1, false), cuts_(name.size() + 1, false)
    {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary()) {
            graphemes_[at] = true;
            cuts_[at] = !NameElision::PartsFigure(name, at);
        }
        const qsizetype count = words_.Count();
        shown_.assign(count, false);
        if (count == 0) return;

        // The strength: the figures of a concentration, else every figure,
        // each with its unit.
        QList<Group> figures, concentrations;
        for (qsizetype word = 0; word < count; ++word) {
            if (!words_.IsFigure(word)) continue;
            const qsizetype unit = words_.UnitOf(word);
            const Group group{word, unit >= 0 ? unit : word};
            figures.append(group);
            if (Concentration(words_.Text(word), unit >= 0 ? words_.Text(unit) : QStringView()))
                concentrations.append(group);
            if (unit >= 0) word = unit;
        }
        for (const Group& group : concentrations.isEmpty() ? figures : concentrations) {
            groups_.append(group);
            for (qsizetype word = group.First; word <= group.Last; ++word) shown_[word] = true;
        }
        // A figure first shows whole from the start, with its unit.
        if (!figures.isEmpty() && figures.first().First == 0 && !shown_[0]) {
            groups_.append(figures.first());
            for (qsizetype word = 0; word <= figures.first().Last; ++word) shown_[word] = true;
        }
        if (kept.To > kept.From) {
            for (qsizetype word = 0; word < count; ++word) {
                if (words_[word].To <= kept.From || words_[word].From >= kept.To || shown_[word]) continue;
                shown_[word] = true;
                groups_.append({word, word});
            }
        }
        std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.First < b.First; });

        // The first word: whole where it is a figure or kept, else its first
        // letters, never part of a figure.
        const NameWords::Word first = words_[0];
        headWhole_ = shown_[0];
        if (headWhole_) {
            head_ = first.To;
        } else {
            head_ = first.From;
            for (int letters = 0; letters < FirstWordLetters && head_ < first.To; ++letters) head_ = NextGrapheme(head_);
            while (head_ < first.To && !cuts_[head_]) head_ = NextGrapheme(head_);
        }
        shown_[0] = true;
    }

    QString Text() const
    {
        if (words_.Count() == 0) return name_;
        if (nothing_) return NameElision::Mark();
        Parts parts;
        parts.reserve(words_.Count() + 1);
        parts.append({words_[0].From, head_});
        for (qsizetype word = 1; word < words_.Count(); ++word) {
            if (shown_[word]) parts.append({words_[word].From, words_[word].To});
        }
        return Compose(name_, Joined(name_, parts));
    }

    // One step more; false when the name already shows whole.
    bool Next()
    {
        if (words_.Count() == 0) return false;
        if (head_ < words_[0].To) {
            head_ = NextCut(head_, words_[0].To);
            return true;
        }
        while (next_ < words_.Count() && shown_[next_]) ++next_;
        if (next_ >= words_.Count()) return false;
        shown_[next_++] = true;
        return true;
    }

    // One step less than the core shows; false once only "…" is left.
    bool Squeeze()
    {
        if (words_.Count() == 0 || nothing_) return false;
        const NameWords::Word first = words_[0];
        if (!headWhole_) {
            qsizetype at = head_;
            do at = PreviousGrapheme(at);
            while (at > first.From && !cuts_[at]);
            if (at > first.From) {
                head_ = at;
                return true;
            }
        }
        // The first word, where it is a figure or kept, goes with the rest.
        if (!groups_.isEmpty() && groups_.last().First > 0) {
            const Group last = groups_.takeLast();
            for (qsizetype word = last.First; word <= last.Last; ++word) shown_[word] = false;
            return true;
        }
        nothing_ = true;
        return true;
    }

private:
    struct Group {
        qsizetype First;
        qsizetype Last;
    };

    qsizetype NextGrapheme(qsizetype at) const
    {
        do ++at;
        while (at < name_.size() && !graphemes_[at]);
        return at;
    }
    qsizetype PreviousGrapheme(qsizetype at) const
    {
        do --at;
        while (at > 0 && !graphemes_[at]);
        return at;
    }
    qsizetype NextCut(qsizetype at, qsizetype limit) const
    {
        do at = NextGrapheme(at);
        while (at < limit && !cuts_[at]);
        return std::min(at, limit);
    }

    const QString& name_;
    const NameWords words_;
    std::vector<bool> graphemes_;
    std::vector<bool> cuts_;
    // Whether each word shows whole; the first shows up to head_.
    std::vector<bool> shown_;
    qsizetype head_ = 0;
    bool headWhole_ = false;
    // The next word the growth shows.
    qsizetype next_ = 1;
    // The figures and kept words, in their order, which a squeeze gives up.
    QList<Group> groups_;
    bool nothing_ = false;
};

}  // namespace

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

QStringList NameElision::Steps(const QString& name, Kept kept)
{
    Growth growth(name, kept);
    QStringList steps{growth.Text()};
    while (growth.Next()) {
        QString step = growth.Text();
        if (step != steps.last()) steps.append(std::move(step));
    }
    return steps;
}

QString NameElision::Core(const QString& name, Kept kept)
{
    return Growth(name, kept).Text();
}

QString NameElision::Shown(const QString& name, const Fits& fits, Kept kept)
{
    if (fits(name)) return name;
    Growth growth(name, kept);
    QString shown = growth.Text();
    if (!fits(shown)) {
        while (growth.Squeeze()) {
            shown = growth.Text();
            if (fits(shown)) break;
        }
        return shown;
    }
    while (growth.Next()) {
        QString more = growth.Text();
        if (more.size() > LongestStep || !fits(more)) break;
        shown = std::move(more);
    }
    return shown;
}
