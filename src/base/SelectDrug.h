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

// Whether a row's stored name holds a drug: neither "<Select Drug>" nor
// blank, since a load treats a blank name as no drug.
inline bool NamesADrug(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !Is(trimmed);
}

}  // namespace SelectDrug
