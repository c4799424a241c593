/*
 * Translates an entry mask into a regular expression and hands it to the field as a validator that
 * the field owns.
 */
#include "database/FieldMask.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace FieldMask {

void Apply(QLineEdit* field, const QString& mask)
{
    QString pattern;
    const qsizetype point = mask.indexOf(u'.');
    const qsizetype wholeDigits = point < 0 ? mask.size() : point;
    pattern = QStringLiteral("\\d{0,%1}").arg(wholeDigits);
    // For "999.99", point is 3 and two characters follow it, giving \d{0,3}(\.\d{0,2})?, which
    // also accepts empty text.
    if (point >= 0) pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(mask.size() - point - 1);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
}

}  // namespace FieldMask
