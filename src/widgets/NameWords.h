#pragma once

#include <QList>
#include <QStringView>

// The words of a name, as the name display reads them: the runs between
// blanks, so that names differing only in their blanks have the same words.
class NameWords {
public:
    struct Word {
        qsizetype From;
        qsizetype To;
    };

    // The view must outlive the words.
    explicit NameWords(QStringView name);

    qsizetype Count() const { return words_.size(); }
    const Word& operator[](qsizetype at) const { return words_[at]; }
    QStringView Text(qsizetype at) const;

    // Whether the word holds a digit: a strength, a volume, a model number.
    bool IsFigure(qsizetype at) const;
    // The word after a figure that names its unit ("mg/ml", "%", "ml",
    // "micrograms"), or -1 where there is none: the figure's own word ends
    // in a letter or a sign ("0.75%", "10mg/ml"), or the next is a figure or
    // a word that is no unit ("1 with").
    qsizetype UnitOf(qsizetype at) const;

    // The same of words apart from any name: a figure; a figure whose unit
    // is not written on to it; a word that can be a unit.
    static bool IsFigure(QStringView word);
    static bool EndsInDigit(QStringView word);
    static bool UnitLike(QStringView word);
    // A figure's kind: the word with each of its numbers as "#" ("#%" for
    // "0.9%", "(#-#)" for "(8637-40)").
    static QString Kind(QStringView word);

private:
    QStringView name_;
    QList<Word> words_;
};
