/*
 * Holds a select's rows in memory, one value list per row, and builds records from them on
 * request. AppendRow fills it; Field, IdxField and CurrentRecord then read at the row MoveNext
 * advances, while RecordsBy walks all rows without moving it. Reads by name go through an index of
 * case-folded column names.
 */
#include "base/RecordSet.h"

#include "base/FieldValue.h"

#include <stdexcept>

RecordSet::RecordSet(QStringList columns) : columns_(std::move(columns))
{
    // Counting down lets the leftmost of equal names win, since insert overwrites: for ID, Name,
    // id the key id ends at 0.
    for (int i = int(columns_.size()) - 1; i >= 0; --i) index_.insert(columns_.at(i).toCaseFolded(), i);
    for (const QString& column : columns_) prototype_.SetValue(column, QVariant());
}

void RecordSet::AppendRow(QList<QVariant> values)
{
    if (values.size() != columns_.size()) throw std::invalid_argument("a row needs one value per column");
    rows_.push_back(std::move(values));
}

QString RecordSet::FieldName(int position) const
{
    return position >= 1 && position <= FieldCount() ? columns_.at(position - 1) : QString();
}

void RecordSet::MoveNext()
{
    if (!AtEnd()) ++row_;
}

QVariant RecordSet::ValueAt(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= FieldCount()) return {};
    return rows_[std::size_t(row)].at(column);
}

QVariant RecordSet::Field(const QString& name) const
{
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.constEnd() ? QVariant() : ValueAt(row_, *found);
}

QVariant RecordSet::IdxField(int position) const
{
    return ValueAt(row_, position - 1);
}

RecordPtr RecordSet::RecordAt(int row) const
{
    auto record = std::make_shared<RecordDictionary>(prototype_);
    const QList<QVariant>& values = rows_[std::size_t(row)];
    // With repeated names the prototype has fewer keys than the row has values, and SetValues
    // would throw.
    if (prototype_.Count() == FieldCount()) {
        record->SetValues(values);
    } else {
        // Columns of one name (a join) share one key; the later value wins.
        for (int column = 0; column < FieldCount(); ++column) record->SetValue(columns_.at(column), values.at(column));
    }
    return record;
}

RecordPtr RecordSet::CurrentRecord() const
{
    return AtEnd() ? nullptr : RecordAt(row_);
}

RecordsByID RecordSet::RecordsBy(const QString& identifierColumn) const
{
    RecordsByID records;
    const auto found = index_.constFind(identifierColumn.toCaseFolded());
    for (int row = 0; row < RecordCount(); ++row) {
        // An unknown column gives each row the empty identifier, so Insert keeps replacing and
        // just the last row's record remains.
        const QString id = found == index_.constEnd() ? QString() : FieldValue::Text(ValueAt(row, *found));
        records.Insert(id, RecordAt(row));
    }
    return records;
}
