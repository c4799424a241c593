/*
 * Keeps keys and values in two lists of equal length, in the order the keys first came, with
 * index_ leading from a key's folded form to its place in both. Lookups fold the key they are
 * given before asking index_, so a key must be folded the same way when it is stored. Whatever
 * adds, removes or moves a key has to keep all three in step.
 */
#include "base/RecordDictionary.h"

#include <stdexcept>

bool RecordDictionary::HasKey(const QString& key) const
{
    return index_.contains(Folded(key));
}

QVariant RecordDictionary::Value(const QString& key) const
{
    return Value(key, QVariant());
}

// The fallback stands in for a missing key only: a key stored with a null value gives that null.
QVariant RecordDictionary::Value(const QString& key, const QVariant& fallback) const
{
    const auto found = index_.constFind(Folded(key));
    return found == index_.constEnd() ? fallback : values_.at(*found);
}

qsizetype RecordDictionary::IndexOf(const QString& key) const
{
    return index_.value(Folded(key), -1);
}

// A known key keeps its place and its first spelling; only the value changes.
void RecordDictionary::SetValue(const QString& key, const QVariant& value)
{
    const QString folded = Folded(key);
    const auto found = index_.constFind(folded);
    if (found != index_.constEnd()) {
        values_[*found] = value;
        return;
    }
    // Taken before the append, the size is the place the new key is about to get.
    index_.insert(folded, keys_.size());
    keys_.append(key);
    values_.append(value);
}

RecordDictionary RecordDictionary::FromMembers(QList<QString> keys, QList<QVariant> values, Qt::CaseSensitivity keyMatch)
{
    if (keys.size() != values.size()) throw std::invalid_argument("one value per key is needed");
    RecordDictionary dictionary(keyMatch);
    dictionary.index_.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) dictionary.index_.insert(dictionary.Folded(keys.at(i)), i);
    // Keys that fold alike share one entry: three keys, two of them alike, leave a size of 2.
    if (dictionary.index_.size() == keys.size()) {
        dictionary.keys_ = std::move(keys);
        dictionary.values_ = std::move(values);
        return dictionary;
    }
    // A key came twice: the slow way keeps the first place and the last value.
    RecordDictionary repeated(keyMatch);
    for (qsizetype i = 0; i < keys.size(); ++i) repeated.SetValue(keys.at(i), values.at(i));
    return repeated;
}

void RecordDictionary::SetValues(const QList<QVariant>& values)
{
    if (values.size() != keys_.size()) throw std::invalid_argument("one value per key is needed");
    values_ = values;
}

bool RecordDictionary::Remove(const QString& key)
{
    const auto found = index_.constFind(Folded(key));
    if (found == index_.constEnd()) return false;
    const qsizetype at = *found;
    keys_.removeAt(at);
    values_.removeAt(at);
    // Places behind the removed key drop by one, so index_ is built anew.
    Reindex();
    return true;
}

void RecordDictionary::Clear()
{
    keys_.clear();
    values_.clear();
    index_.clear();
}

// Order and spelling of the keys count too.
bool RecordDictionary::operator==(const RecordDictionary& other) const
{
    return keys_ == other.keys_ && values_ == other.values_;
}

void RecordDictionary::Reindex()
{
    index_.clear();
    for (qsizetype i = 0; i < keys_.size(); ++i) index_.insert(Folded(keys_.at(i)), i);
}
