#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A list of texts kept one after another in one UTF-8 block, with where each
// ends: a library of 10,000 drug names and identifiers costs their letters
// and an offset each, not two allocations a text with room for UTF-16. Copies
// share the block until one of them changes.
class PackedTexts {
public:
    PackedTexts() = default;
    explicit PackedTexts(const QStringList& texts);

    qsizetype size() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    // An empty text past the end, as QStringList::value gives.
    QString value(qsizetype index) const;
    QByteArrayView Utf8(qsizetype index) const;
    // The first index of exactly this text, or -1.
    qsizetype indexOf(QStringView text) const;
    // From index on, as a list.
    QStringList ToList(qsizetype from = 0) const;

    // The order of the texts by their UTF-8 bytes, as SQLite's ORDER BY
    // sorts a text column (its BINARY collation); equal texts keep their
    // order, and those before from stay first as they are.
    QList<qsizetype> ByteOrder(qsizetype from = 0) const;
    // The texts at these indexes, in this order.
    PackedTexts InOrder(const QList<qsizetype>& order) const;

    void append(QStringView text);
    // A text given in UTF-8, kept as QString::fromUtf8 reads it: bytes that
    // are not UTF-8 are kept as what they read as, so that the text is found
    // and sorted as if it had been appended as a QString.
    void AppendFromUtf8(QByteArrayView utf8);
    void append(const PackedTexts& texts);
    void Set(qsizetype index, QStringView text);
    // Empty texts at index.
    void Insert(qsizetype index, qsizetype count);
    void Remove(qsizetype index, qsizetype count);
    // The first count texts only.
    void resize(qsizetype count);

    // The same for copies that share their block: what tells one copy held
    // eight times from eight copies.
    const void* Block() const { return bytes_.constData(); }

private:
    qsizetype Start(qsizetype index) const { return index == 0 ? 0 : ends_[index - 1]; }
    void AppendUtf8(QByteArrayView utf8);
    // Puts these bytes in place of the text at index, moving the ends after it.
    void Replace(qsizetype index, QByteArrayView bytes);

    QByteArray bytes_;
    QList<qsizetype> ends_;
};
