#include "widgets/NameWords.h"

#include <algorithm>

namespace {

// Units written without a "/" or a "%": "20 ml", "10 mg", "100 units";
// "1 with" or "12 of" is a figure alone.
bool PlainUnit(QStringView word)
{
    while (!word.isEmpty() && !word.back().isLetter()) word.chop(1);
    static const QStringList units{
        QStringLiteral("mg"),   QStringLiteral("mcg"),  QStringLiteral("\u00b5g"), QStringLiteral("\u03bcg"),
        QStringLiteral("ug"),   QStringLiteral("g"),    QStringLiteral("kg"),      QStringLiteral("ng"),
        QStringLiteral("ml"),   QStringLiteral("l"),    QStringLiteral("dl"),      QStringLiteral("\u00b5l"),
        QStringLiteral("\u03bcl"), QStringLiteral("iu"), QStringLiteral("u"),      QStringLiteral("unit"),
        QStringLiteral("units"), QStringLiteral("mmol"), QStringLiteral("mol"),    QStringLiteral("meq"),
        QStringLiteral("h"),    QStringLiteral("hours"), QStringLiteral("d"),      QStringLiteral("days"),
        QStringLiteral("years")};
    return units.contains(word.toString(), Qt::CaseInsensitive);
}

// A unit written out, however long: "micrograms", "millilitres,". Safe
// practice writes micrograms in full, so it is as much a unit as "mcg".
bool WrittenOutUnit(QStringView word)
{
    while (!word.isEmpty() && !word.back().isLetter()) word.chop(1);
    if (word.endsWith(u's', Qt::CaseInsensitive)) word.chop(1);
    for (const char16_t* unit : {u"gram", u"gramme", u"litre", u"liter", u"mole"}) {
        if (word.endsWith(QStringView(unit), Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

NameWords::NameWords(QStringView name) : name_(name)
{
    for (qsizetype at = 0; at < name.size();) {
        while (at < name.size() && name[at].isSpace()) ++at;
        const qsizetype from = at;
        while (at < name.size() && !name[at].isSpace()) ++at;
        if (at > from) words_.append({from, at});
    }
}

QStringView NameWords::Text(qsizetype at) const
{
    return name_.sliced(words_[at].From, words_[at].To - words_[at].From);
}

bool NameWords::IsFigure(qsizetype at) const
{
    return IsFigure(Text(at));
}

qsizetype NameWords::UnitOf(qsizetype at) const
{
    if (!IsFigure(at) || at + 1 >= Count() || !EndsInDigit(Text(at)) || !UnitLike(Text(at + 1))) return -1;
    return at + 1;
}

bool NameWords::IsFigure(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool NameWords::EndsInDigit(QStringView word)
{
    // "(20" and "20," end in their digit; "0.75%" and "10mg/ml" have their unit.
    qsizetype last = word.size() - 1;
    while (last > 0 && !word[last].isLetterOrNumber() && word[last] != u'%') --last;
    return last >= 0 && word[last].isDigit();
}

bool NameWords::UnitLike(QStringView word)
{
    if (IsFigure(word)) return false;
    return PlainUnit(word) || word.contains(u'/') || word.contains(u'%') || WrittenOutUnit(word);
}

QString NameWords::Kind(QStringView word)
{
    QString kind;
    for (qsizetype at = 0; at < word.size(); ++at) {
        if (!word[at].isDigit()) {
            kind += word[at];
            continue;
        }
        // Digits with a point or a comma between them are one number.
        while (at + 1 < word.size()
               && (word[at + 1].isDigit()
                   || ((word[at + 1] == u'.' || word[at + 1] == u',') && at + 2 < word.size() && word[at + 2].isDigit())))
            ++at;
        kind += u'#';
    }
    return kind;
}
