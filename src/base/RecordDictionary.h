#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// A drug, pump or medication combination in memory: column name to value.
// Keys keep their insertion order and spelling; lookups ignore letter case.
// A JSON object is the same dictionary made with Qt::CaseSensitive, since
// JSON member names match exactly (see records/JSONValue.h).
class RecordDictionary {
public:
    RecordDictionary() = default;
    explicit RecordDictionary(Qt::CaseSensitivity keyMatch) : keyMatch_(keyMatch) {}

    bool HasKey(const QString& key) const;
    // A null QVariant when the key is missing.
    QVariant Value(const QString& key) const;
    QVariant Value(const QString& key, const QVariant& fallback) const;
    // The key's place (for KeyAt and ValueAt), -1 when it is missing.
    qsizetype IndexOf(const QString& key) const;
    // Replaces the value of an existing key (keeping its spelling and place)
    // or appends a new key.
    void SetValue(const QString& key, const QVariant& value);
    bool Remove(const QString& key);
    void Clear();

    qsizetype Count() const { return keys_.size(); }
    const QList<QString>& Keys() const { return keys_; }
    const QString& KeyAt(qsizetype index) const { return keys_.at(index); }
    const QVariant& ValueAt(qsizetype index) const { return values_.at(index); }
    // Replaces every value at once, given in the order of the keys (throws
    // std::invalid_argument for another count). Copies of one dictionary
    // filled this way share their keys and index.
    void SetValues(const QList<QVariant>& values);

    // A dictionary of the given members in their order, as SetValue one by
    // one would make it (a key that comes again replaces the earlier value in
    // its first place), built with one pass over the keys.
    static RecordDictionary FromMembers(QList<QString> keys, QList<QVariant> values, Qt::CaseSensitivity keyMatch);

    // Same keys in the same order with equal values.
    bool operator==(const RecordDictionary& other) const;

private:
    QString Folded(const QString& key) const { return keyMatch_ == Qt::CaseSensitive ? key : key.toCaseFolded(); }
    void Reindex();

    QList<QString> keys_;
    QList<QVariant> values_;
    QHash<QString, qsizetype> index_;
    Qt::CaseSensitivity keyMatch_ = Qt::CaseInsensitive;
};
