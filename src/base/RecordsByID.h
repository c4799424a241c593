#pragma once

#include "base/RecordDictionary.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

using RecordPtr = std::shared_ptr<RecordDictionary>;

// Records of one table by their identifier, in the order the rows were read.
// Identifiers match exactly.
class RecordsByID {
public:
    bool Contains(const QString& id) const { return index_.contains(id); }
    // Null when the identifier is unknown.
    RecordPtr Value(const QString& id) const;
    // Replaces the record of a known identifier in its place, or appends.
    void Insert(const QString& id, RecordPtr record);
    bool Remove(const QString& id);
    void Clear();

    qsizetype Count() const { return ids_.size(); }
    const QList<QString>& Keys() const { return ids_; }
    const QString& KeyAt(qsizetype index) const { return ids_.at(index); }
    RecordPtr ValueAt(qsizetype index) const { return records_.at(index); }

private:
    QList<QString> ids_;
    QList<RecordPtr> records_;
    QHash<QString, qsizetype> index_;
};
