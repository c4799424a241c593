#pragma once

#include "base/RecordDictionary.h"

// The columns and values of one row to insert, in the order they were set.
// Setting a column again (in any letter case) replaces its value.
class DatabaseRecord {
public:
    DatabaseRecord() = default;
    explicit DatabaseRecord(const RecordDictionary& values) : columns_(values) {}

    void Column(const QString& name, const QVariant& value) { columns_.SetValue(name, value); }
    const RecordDictionary& Columns() const { return columns_; }

private:
    RecordDictionary columns_;
};
