#include "widgets/NameElision.h"

#include "widgets/NameWords.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace {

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

// The steps a name grows by from its telling words to the whole of it, in
// their one order. Each end grows inside its outermost word a character at a
// time (a word that is a single figure, at once) until that word shows whole,
// then by whole words. The start takes the first step and the end the
// next; after that, the end that shows fewer characters after its step
// takes it (an end inside a word counting that word whole), the start on a
// tie: the ends show about as much, a word begun is finished first, and a
// long word at one end waits while the other grows.
class Growth {
public:
    Growth(const QString& name, const QList<bool>& telling)
        : name_(name), words_(name), kept_(telling), cuts_(name.size() + 1, false)
    {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary()) cuts_[at] = !NameElision::PartsFigure(name, at);
        if (words_.Count() > 0) {
            headCut_ = words_[0].From;
            tailCut_ = words_[words_.Count() - 1].To;
        }
    }

    QString Text() const
    {
        const qsizetype last = words_.Count() - 1;
        Parts parts;
        parts.reserve(words_.Count() + 2);
        if (last >= 0 && !kept_[0]) parts.append({words_[0].From, headCut_});
        for (qsizetype word = 0; word <= last; ++word) {
            if (kept_[word]) parts.append({words_[word].From, ShownTo(word)});
        }
        if (last >= 0 && !kept_[last]) parts.append({tailCut_, words_[last].To});
        return Compose(name_, Joined(name_, parts));
    }

    // One step less than the telling words, for a room that cannot hold
    // them: the longest kept word that is neither a figure nor a figure's
    // unit loses its last character (half of it, while longer than 16);
    // false when none can. A step after
    // which another name could draw the text is taken back and that word
    // left as it is, so the text still tells the name apart. The steps
    // depend on the name and its list only, never on the room.
    bool Squeeze(const QString& name, const NameElision::Others& others)
    {
        if (shortened_.empty()) Protect();
        for (;;) {
            qsizetype longest = -1;
            for (qsizetype word = 0; word < words_.Count(); ++word) {
                if (!kept_[word] || protected_[word]) continue;
                if (longest < 0 || ShownTo(word) - words_[word].From > ShownTo(longest) - words_[longest].From)
                    longest = word;
            }
            if (longest < 0) return false;
            // A long word halves at a step, so a name of thousands of
            // characters takes a few dozen steps, not thousands.
            const qsizetype shown = ShownTo(longest) - words_[longest].From;
            qsizetype at = words_[longest].From + (shown > 16 ? shown / 2 : shown - 1);
            while (at > words_[longest].From && !cuts_[at]) --at;
            if (at <= words_[longest].From) {
                protected_[longest] = true;
                continue;
            }
            const qsizetype before = shortened_[longest];
            shortened_[longest] = at;
            if (!DrawnByAnother(Text(), name, others)) return true;
            shortened_[longest] = before;
            protected_[longest] = true;
        }
    }

    // One step more; false when the name already shows whole.
    bool Next()
    {
        if (std::all_of(kept_.cbegin(), kept_.cend(), [](bool kept) { return kept; })) return false;
        const Step head = NextStep(0, +1, headCut_);
        const Step tail = NextStep(words_.Count() - 1, -1, tailCut_);
        // Each end shows something before either grows on.
        const qsizetype headShown = HeadEnd(), tailShown = name_.size() - TailFrom();
        const bool atHead = headShown == 0 || (tailShown > 0 && head.shows <= tail.shows);
        const Step& step = atHead ? head : tail;
        if (step.keep >= 0) {
            kept_[step.keep] = true;
        } else {
            (atHead ? headCut_ : tailCut_) = step.cut;
        }
        return true;
    }

private:
    // Where a kept word's shown part ends: its end, unless squeezed.
    qsizetype ShownTo(qsizetype word) const
    {
        return shortened_.empty() || shortened_[word] < 0 ? words_[word].To : shortened_[word];
    }
    // Figures and their units are never squeezed: a cut one reads as
    // another strength.
    void Protect()
    {
        shortened_.assign(words_.Count(), -1);
        protected_.assign(words_.Count(), false);
        for (qsizetype word = 0; word < words_.Count(); ++word) {
            if (!words_.IsFigure(word)) continue;
            protected_[word] = true;
            if (const qsizetype unit = words_.UnitOf(word); unit >= 0) protected_[unit] = true;
        }
    }
    // Whether another name of the list could show this text: each "…"
    // stands for at least one of its characters, and the rest is its own.
    static bool DrawnByAnother(const QString& text, const QString& name, const NameElision::Others& others)
    {
        const QStringList pieces = text.split(NameElision::Mark());
        QString pattern = QStringLiteral("^");
        for (qsizetype at = 0; at < pieces.size(); ++at) {
            if (at > 0) pattern += QStringLiteral(".+");
            pattern += QRegularExpression::escape(pieces[at]);
        }
        const QRegularExpression drawn(pattern + u'$', QRegularExpression::DotMatchesEverythingOption);
        const QString& longest = *std::max_element(pieces.cbegin(), pieces.cend(), [](const QString& a, const QString& b) {
            return a.size() < b.size();
        });
        for (const QString& other : others.Names()) {
            if (other != name && other.contains(longest) && drawn.match(other).hasMatch()) return true;
        }
        return false;
    }

    // Where the start shown ends, and where the end shown begins.
    qsizetype HeadEnd() const
    {
        if (!kept_[0]) return headCut_;
        return words_[Run(0, +1)].To;
    }
    qsizetype TailFrom() const
    {
        const qsizetype last = words_.Count() - 1;
        if (!kept_[last]) return tailCut_;
        return words_[Run(last, -1)].From;
    }
    // The last word of the run of kept words from the outermost one, going
    // inwards.
    qsizetype Run(qsizetype outermost, int inwards) const
    {
        qsizetype word = outermost;
        while (word + inwards >= 0 && word + inwards < words_.Count() && kept_[word + inwards]) word += inwards;
        return word;
    }

    // One end's next step: inside its outermost word to its next cut, or the
    // next whole word once that one shows whole; and how many characters it
    // adds.
    struct Step {
        qsizetype shows;  // the characters that end shows after it, or once its word shows whole
        qsizetype keep;   // the word it keeps whole, or -1
        qsizetype cut;    // else where the outermost word is cut now
    };
    Step NextStep(qsizetype outermost, int inwards, qsizetype cut) const
    {
        if (kept_[outermost]) {
            const qsizetype next = Run(outermost, inwards) + inwards;
            return {inwards > 0 ? words_[next].To : name_.size() - words_[next].From, next, -1};
        }
        // Inside its outermost word an end counts as showing that word whole:
        // a word begun is finished before the other end takes a longer one.
        // A single word grows from both its ends in turn, and shows whole
        // once they meet.
        const NameWords::Word word = words_[outermost];
        const bool single = words_.Count() == 1;
        const qsizetype limit = inwards > 0 ? (single ? tailCut_ : word.To) : (single ? headCut_ : word.From);
        qsizetype at = cut + inwards;
        while ((inwards > 0 ? at < limit : at > limit) && !cuts_[at]) at += inwards;
        const qsizetype whole = inwards > 0 ? word.To : name_.size() - word.From;
        const qsizetype shows = !single ? whole : inwards > 0 ? at - word.From : word.To - at;
        if (inwards > 0 ? at >= limit : at <= limit) return {shows, outermost, -1};
        return {shows, -1, at};
    }

    const QString& name_;
    const NameWords words_;
    QList<bool> kept_;
    std::vector<bool> cuts_;
    // How far the outermost words show while not whole: the first up to
    // headCut_, the last from tailCut_.
    qsizetype headCut_ = 0;
    qsizetype tailCut_ = 0;
    // Squeezed below the telling words: where each kept word's shown part
    // ends (-1: whole), and the words left whole.
    std::vector<qsizetype> shortened_;
    std::vector<bool> protected_;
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

QString NameElision::Shown(const QString& name, const Fits& fits, const Others& others)
{
    if (fits(name)) return name;
    Growth growth(name, others.Telling(name));
    QString shown = growth.Text();
    if (!fits(shown)) {
        // Not even the telling words fit: their words but figures and units
        // give up letters, as long as no other name could show the text.
        while (growth.Squeeze(name, others)) {
            shown = growth.Text();
            if (fits(shown)) break;
        }
        return shown;
    }
    while (growth.Next()) {
        QString more = growth.Text();
        if (!fits(more)) break;
        shown = std::move(more);
    }
    return shown;
}

QString NameElision::Least(const QString& name, const Others& others)
{
    return Growth(name, others.Telling(name)).Text();
}
