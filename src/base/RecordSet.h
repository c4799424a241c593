#pragma once

#include "base/RecordsByID.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The rows of one select, read whole: a current row, stepping, an end flag,
// and fields by name (ignoring letter case) or by position from 1. Values are
// text, 64-bit integers, doubles, byte arrays or null, as SQLite stored them.
class RecordSet {
public:
    explicit RecordSet(QStringList columns);
    // Filling: one value per column.
    void AppendRow(QList<QVariant> values);

    int FieldCount() const { return int(columns_.size()); }
    // Name of the column at a position from 1; empty outside the columns.
    QString FieldName(int position) const;
    int RecordCount() const { return int(rows_.size()); }

    bool AtEnd() const { return row_ >= RecordCount(); }
    void MoveNext();
    void MoveFirst() { row_ = 0; }

    // Of the current row; null at the end or for an unknown column.
    QVariant Field(const QString& name) const;
    QVariant IdxField(int position) const;

    // The current row as a record: every field under its column name.
    RecordPtr CurrentRecord() const;
    // Every row from the first, keyed by the text of its identifier column.
    RecordsByID RecordsBy(const QString& identifierColumn) const;

private:
    QVariant ValueAt(int row, int column) const;
    RecordPtr RecordAt(int row) const;

    QStringList columns_;
    QHash<QString, int> index_;
    // A record with the columns as keys; every record handed out is a copy
    // that shares its keys and the row's values.
    RecordDictionary prototype_;
    std::vector<QList<QVariant>> rows_;
    int row_ = 0;
};
