#include "data/DrugNameRule.h"

#include "base/FieldValue.h"
#include "base/RecordSet.h"
#include "data/DatabaseHelperClass.h"

std::optional<QStringList> DrugNameRule::HeldNames(DatabaseHelperClass& db, const QString& exceptID)
{
    // Read straight into the list: a library of ten thousand names is not
    // held twice.
    QStringList names;
    const bool read = db.SQLEachRow(QStringLiteral("SELECT Name from Drugs WHERE DrugID IS NOT ?"), {exceptID},
                                    [&names](const QVariantList& row) { names.append(FieldValue::Text(row.at(0))); });
    if (!read || db.GetDatabaseError()) return std::nullopt;
    return names;
}
