#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What a drug, pump or combination name shows where its room is too narrow
// for it whole: some of it, with "…" in place of what is left out. What it
// shows depends on the name and its room alone; the drug library keeps any
// two names it holds from ever showing alike (DrugNameDoor), so the rule
// need not look at the other names.
//
// The steps. A name grows from its core to the whole of it by one fixed
// sequence of steps, each showing all the last one did and more:
// - the core: its first word's first four letters (the whole word where it
//   is shorter, or a figure), and its strength: each figure of a
//   concentration ("10 mg/ml", "0.9%", "1:200000") with its whole unit, or,
//   where it has none, each figure with its unit ("(20 ml"); and the words
//   the caller keeps (a pump's own name within its title);
// - then its first word, a letter at a time, until it shows whole;
// - then its other words in reading order, a whole word at a time.
//
// The room. The name shows the last step before the first that does not
// fit, so more room never shows less. Where not even the core fits (a name
// the library never took, or a room narrower than any the library checks),
// the core gives up, in one fixed order, the letters of its first word down
// to one, then its figures from the last, then all but "…": what shows is
// never wider than the room, and a figure shows whole or not at all.
//
// A cut falls between characters as they are read, never inside a surrogate
// pair or before a combining mark, and never inside a figure: "125 mg" never
// shows as "…25 mg".
// Characters of a name that show wherever any of it shows, besides its core
// (a pump's own name within its title): the words they touch are kept whole.
struct NameKept {
    qsizetype From = 0;
    qsizetype To = 0;
};

class NameElision {
public:
    using Fits = std::function<bool(const QString&)>;

    using Kept = NameKept;

    // "…"
    static QString Mark();
    // Whether a text cut (or broken onto a new line) before the position
    // would part a figure: digits, with a point or comma between or before
    // them ("0.75", ".5", "1,000"), or a dash from the figure it joins to the
    // word before it ("8637-20" would read as minus twenty).
    static bool PartsFigure(const QString& text, qsizetype at);

    // The texts the name shows as its room grows: the core first, the name
    // whole last (the name alone where it has no word).
    static QStringList Steps(const QString& name, Kept kept = {});
    // The least the name shows while it keeps its rule: the core.
    static QString Core(const QString& name, Kept kept = {});
    // The name itself where fits accepts it; else what the rule shows of it.
    static QString Shown(const QString& name, const Fits& fits, Kept kept = {});
};
