#pragma once

#include <QString>

// "<Select Drug>": the first row of every drug popup, and what a combination
// stores for a row without a drug. The records layer needs it without the
// window.
namespace SelectDrug {

inline QString Text()
{
    return QStringLiteral("<Select Drug>");
}

// Placeholders are compared ignoring letter case.
inline bool Is(const QString& text)
{
    return text.compare(Text(), Qt::CaseInsensitive) == 0;
}

}  // namespace SelectDrug
