/*
 * Keeps identifiers and records in two parallel lists, with a hash from identifier to position; a
 * change must reach all three or lookups return the wrong record.
 */
#include "base/RecordsByID.h"

RecordPtr RecordsByID::Value(const QString& id) const
{
    const auto found = index_.constFind(id);
    return found == index_.constEnd() ? RecordPtr() : records_.at(*found);
}

void RecordsByID::Insert(const QString& id, RecordPtr record)
{
    const auto found = index_.constFind(id);
    if (found != index_.constEnd()) {
        records_[*found] = std::move(record);
        return;
    }
    index_.insert(id, ids_.size());
    ids_.append(id);
    records_.append(std::move(record));
}

bool RecordsByID::Remove(const QString& id)
{
    const auto found = index_.constFind(id);
    if (found == index_.constEnd()) return false;
    const qsizetype at = *found;
    ids_.removeAt(at);
    records_.removeAt(at);
    // Later entries have shifted down: with A, B, C and A removed, B moves from 1 to 0, so
    // positions are numbered afresh.
    index_.clear();
    for (qsizetype i = 0; i < ids_.size(); ++i) index_.insert(ids_.at(i), i);
    return true;
}

void RecordsByID::Clear()
{
    ids_.clear();
    records_.clear();
    index_.clear();
}
