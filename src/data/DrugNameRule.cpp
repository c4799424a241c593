#include "data/DrugNameRule.h"

#include "base/FieldValue.h"
#include "base/RecordSet.h"
#include "data/DatabaseHelperClass.h"

std::optional<QStringList> DrugNameRule::HeldNames(DatabaseHelperClass& db, const QString& exceptID)
{
    const auto rows = db.SQLSelect(QStringLiteral("SELECT Name from Drugs WHERE DrugID IS NOT ?"), {exceptID});
    if (db.GetDatabaseError() || !rows) return std::nullopt;
    QStringList names;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) names.append(FieldValue::Text(rows->IdxField(1)));
    return names;
}
