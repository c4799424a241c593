#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <functional>

// What a name shows where its room is too narrow for it whole: its start and
// its end, with "…" in place of what is left out. The strength of a drug and
// the reservoir of a pump stand at the end of their names, so the end is
// never the part dropped.
//
// A name is cut between words, inside a word only where not one whole word
// of that end fits, and never inside a figure: "125 mg" never shows as
// "…25 mg". Where another name of the same list could show the same text,
// the words where the two differ are shown as well, each kept in its place
// ("Morphine … 10 mg … solution"), as far as the room holds them.
class NameElision {
public:
    using Fits = std::function<bool(const QString&)>;

    // The names a name must not look like (its own list's), found by their
    // first and their last word, so that telling a name apart from thousands
    // looks at the few that start or end as it does. A popup asks for one
    // name's two words each time it is filled, so words are looked up in the
    // names as they are asked for; only a list that asks for many has every
    // name indexed.
    class Others {
    public:
        Others() : looksUp_(0), indexed_(false) {}
        explicit Others(const QStringList& names);

        const QStringList& Names() const { return names_; }
        // The positions of the names whose first, or last, word is that one.
        QList<qsizetype> WithFirstWord(QStringView word) const;
        QList<qsizetype> WithLastWord(QStringView word) const;

    private:
        using Index = QHash<QString, QList<qsizetype>>;
        QList<qsizetype> With(QStringView word, bool first) const;
        void IndexAll() const;

        QStringList names_;
        mutable Index byFirstWord_;
        mutable Index byLastWord_;
        mutable int looksUp_;
        mutable bool indexed_;
    };

    // "…"
    static QString Mark();
    // Whether a text cut (or broken onto a new line) before the position
    // would part a figure: digits, with a point or comma between or before
    // them ("0.75", ".5", "1,000"), or a dash from the figure it joins to the
    // word before it ("8637-20" would read as minus twenty).
    static bool PartsFigure(const QString& text, qsizetype at);

    // The name itself where fits accepts it; else the most of its start and
    // its end that fits, told apart from every other name of others (which
    // may hold the name itself, and names equal to it, which are no other).
    // A room too narrow for anything shows "…".
    static QString Shown(const QString& name, const Fits& fits, const Others& others = Others());
};
