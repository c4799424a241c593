#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What a drug, pump or combination name shows where its room is too narrow
// for it whole: some of its words, with "…" in place of what is left out.
// The rule is three steps, each with what it guarantees.
//
// 1. The telling words (Others::Telling). Of its list, a name always keeps
//    whole the words that tell it apart: where another name differs from it
//    in figures alone, or is of the same drug (the same first word) with a
//    figure of the same kind and unit where the name has another, the
//    figures it lacks, each with its unit; then the fewest
//    further words that leave no other name holding every kept word in
//    order, the neighbouring ones as neighbours, a first or last one in
//    first or last place, and a word of its own wherever the name has words
//    before, between or after them. A word drawn whole stands between blanks
//    or the text's edges, while a word drawn cut touches its "…", and a "…"
//    always stands for at least one character: so a text another name draws
//    holds every whole word of the first as whole words of its own, that
//    way. No other name holds the telling words that way, so no other name
//    of the list can draw any text this name draws, whatever either shows
//    besides.
//
// 2. The growth order. From the telling words the name grows by one fixed
//    sequence of steps, the end showing fewer letters taking the next, the
//    start first: inside the first (or last) word a character at a time until
//    it shows whole, then a whole word at a time. The sequence depends on the
//    name and its list, never on the room.
//
// 3. The room. The name shows the last step before the first that does not
//    fit. More room can only put that first misfit later, so more room never
//    shows less. Where not even the telling words fit (the controls first
//    shrink their type to the legible floor), their words but figures and
//    units give up letters from their ends, the longest first, one fixed
//    sequence of steps as long as no other name could show the text, until
//    it fits: a figure is never cut by the room's edge ("1000 m"), and a
//    text wider than the room is safer than one another name also draws.
//
// A cut falls between characters as they are read, never inside a surrogate
// pair or before a combining mark, and never inside a figure: "125 mg" never
// shows as "…25 mg". The guarantee holds for names as the libraries store
// them, without "…" of their own; names differing only in their blanks are
// one name to the eye and count as one.
class NameElision {
public:
    using Fits = std::function<bool(const QString&)>;

    // A list of names, each shown told apart from the others. Indexed by
    // word once a name of it is first cut; copies share the index.
    class Others {
    public:
        Others();
        explicit Others(const QStringList& names);

        const QStringList& Names() const { return names_; }
        // For each word of the name, by position, whether it is one of its
        // telling words in this list (step 1). The name need not be in the
        // list; names equal to it are no other.
        QList<bool> Telling(const QString& name) const;

        // The list numbered by word, made when a name of it is first cut.
        struct Index;

    private:
        QStringList names_;
        mutable std::shared_ptr<Index> index_;
    };

    // "…"
    static QString Mark();
    // Whether a text cut (or broken onto a new line) before the position
    // would part a figure: digits, with a point or comma between or before
    // them ("0.75", ".5", "1,000"), or a dash from the figure it joins to the
    // word before it ("8637-20" would read as minus twenty).
    static bool PartsFigure(const QString& text, qsizetype at);

    // The name itself where fits accepts it; else what the rule above shows
    // of it among others.
    static QString Shown(const QString& name, const Fits& fits, const Others& others = Others());
    // The least the name shows among others: its telling words alone, or
    // "…" where it has none. A control whose room cannot hold this at its
    // type shrinks the type first.
    static QString Least(const QString& name, const Others& others = Others());
};
