/*
 * Judges the first character alone, so "-" and "12abc" are both Acceptable, as is empty text.
 */
#include "database/NumberFieldValidator.h"

QValidator::State NumberFieldValidator::validate(QString& input, int& position) const
{
    Q_UNUSED(position);
    if (input.isEmpty()) return Acceptable;
    static const QString starts = QStringLiteral("-+.0123456789");
    return starts.contains(input.front()) ? Acceptable : Invalid;
}
