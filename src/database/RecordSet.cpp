/*
 * Holds a query result as one flat list of values, row after row, with a cursor for reading
 * forward. Lookups by name go through a case-folded index and end, like those by position, in
 * ValueAt, which answers an empty value outside the grid.
 */
#include "database/RecordSet.h"

#include "database/FieldValue.h"

RecordSet::RecordSet(QStringList columns, std::vector<QVariant> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
    // Runs backwards so that, when names repeat or differ only in case, the first column is
    // inserted last and wins.
    for (int i = int(columns_.size()) - 1; i >= 0; --i) index_.insert(columns_.at(i).toCaseFolded(), i);
    // Whole rows only: 7 values in 3 columns make 2 rows. Without columns the division must not
    // run.
    rowCount_ = columns_.isEmpty() ? 0 : int(values_.size() / columns_.size());
}

QString RecordSet::FieldName(int position) const
{
    return position >= 1 && position <= FieldCount() ? columns_.at(position - 1) : QString();
}

void RecordSet::MoveNext()
{
    if (row_ < rowCount_) ++row_;
}

QVariant RecordSet::ValueAt(int row, int column) const
{
    if (row < 0 || row >= rowCount_ || column < 0 || column >= FieldCount()) return {};
    return values_[std::size_t(row) * columns_.size() + std::size_t(column)];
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
    auto record = std::make_shared<RecordDictionary>();
    for (int column = 0; column < FieldCount(); ++column) record->SetValue(columns_.at(column), ValueAt(row, column));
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
    for (int row = 0; row < rowCount_; ++row) {
        // If the column is missing, each row is inserted under an empty identifier.
        const QString id = found == index_.constEnd() ? QString() : FieldValue::Text(ValueAt(row, *found));
        records.Insert(id, RecordAt(row));
    }
    return records;
}
