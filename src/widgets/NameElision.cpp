#include "widgets/NameElision.h"

#include "widgets/NameWords.h"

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
            if (kept_[word]) parts.append({words_[word].From, words_[word].To});
        }
        if (last >= 0 && !kept_[last]) parts.append({tailCut_, words_[last].To});
        return Compose(name_, Joined(name_, parts));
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
