/*
 * Counts the places either side of a mask's first point, then words those counts for the user or
 * makes a field keep to them.
 */
#include "widgets/FieldMask.h"

#include "widgets/NumberFieldValidator.h"
#include "widgets/NumberTextField.h"

#include <QLineEdit>

namespace FieldMask {

Places Parse(const QString& mask)
{
    const qsizetype point = mask.indexOf(u'.');
    if (point < 0) return {int(mask.size()), -1};
    // "999.99" gives 3 and 2, "999." gives 3 and 0; only a mask without a point gives -1.
    return {int(point), int(mask.size() - point - 1)};
}

QString Description(const QString& mask)
{
    const Places places = Parse(mask);
    auto digits = [](int count) {
        return count == 1 ? QStringLiteral("1 digit") : QStringLiteral("%1 digits").arg(count);
    };
    // A field without a point says so: a comma or point typed there is
    // refused, and so are the digits typed after it.
    if (places.Decimals < 0) return QStringLiteral("Whole numbers of up to ") + digits(places.Whole);
    if (places.Decimals == 0) return QStringLiteral("Up to ") + digits(places.Whole) + QStringLiteral(" before the point");
    if (places.Whole == 0) return QStringLiteral("Up to %1 after the point").arg(digits(places.Decimals));
    return QStringLiteral("Up to %1 before the point and %2 after").arg(digits(places.Whole)).arg(places.Decimals);
}

void Apply(QLineEdit* field, const QString& mask)
{
    // Such a field takes the mask itself and needs no validator from here.
    if (auto* number = qobject_cast<NumberTextField*>(field)) {
        number->SetMask(mask);
        return;
    }
    auto* validator = new NumberFieldValidator(mask, field);
    QObject::connect(field, &QLineEdit::textChanged, validator, &NumberFieldValidator::SetTextBefore);
    // The signal reports later changes only, so the text already in the field is handed over once
    // by hand. The validator is the field's child and goes with it.
    validator->SetTextBefore(field->text());
    field->setValidator(validator);
}

}  // namespace FieldMask
