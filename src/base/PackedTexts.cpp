#include "base/PackedTexts.h"

#include <QLatin1StringView>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

PackedTexts::PackedTexts(const QStringList& texts)
{
    qsizetype length = 0;
    for (const QString& text : texts) length += text.size();
    bytes_.reserve(length + length / 8);
    ends_.reserve(texts.size());
    for (const QString& text : texts) append(text);
}

QString PackedTexts::value(qsizetype index) const
{
    if (index < 0 || index >= size()) return QString();
    return QString::fromUtf8(Utf8(index));
}

QByteArrayView PackedTexts::Utf8(qsizetype index) const
{
    const qsizetype start = Start(index);
    return QByteArrayView(bytes_.constData() + start, ends_[index] - start);
}

qsizetype PackedTexts::indexOf(QStringView text) const
{
    // Compared as UTF-8 bytes, one conversion of the text sought.
    const QByteArray sought = text.toUtf8();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size(); ++i) {
        const qsizetype end = ends_[i];
        if (end - start == sought.size() && std::equal(sought.cbegin(), sought.cend(), bytes_.cbegin() + start))
            return i;
        start = end;
    }
    return -1;
}

QStringList PackedTexts::ToList(qsizetype from) const
{
    QStringList list;
    if (from >= size()) return list;
    list.reserve(size() - from);
    for (qsizetype i = std::max<qsizetype>(from, 0); i < size(); ++i) list.append(value(i));
    return list;
}

void PackedTexts::append(QStringView text)
{
    // Encoded straight into the block: no text of its own on the way.
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype start = bytes_.size();
    const qsizetype room = encoder.requiredSpace(text.size());
    if (bytes_.capacity() < start + room) bytes_.reserve(std::max(start + room, 2 * bytes_.capacity()));
    bytes_.resize(start + room);
    char* end = encoder.appendToBuffer(bytes_.data() + start, text);
    bytes_.truncate(end - bytes_.constData());
    ends_.append(bytes_.size());
}

QList<qsizetype> PackedTexts::ByteOrder(qsizetype from) const
{
    QList<qsizetype> order(size());
    std::iota(order.begin(), order.end(), 0);
    from = std::max<qsizetype>(from, 0);
    if (from >= size()) return order;
    // Each text with its first eight bytes as one number, the first byte the
    // highest, so that most comparisons of a library's names at start-up take
    // one step; equal first bytes compare the whole texts.
    struct Entry {
        quint64 first;
        QByteArrayView text;
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(size() - from));
    for (qsizetype index = from; index < size(); ++index) {
        const QByteArrayView text = Utf8(index);
        quint64 first = 0;
        for (qsizetype at = 0; at < 8; ++at)
            first = first << 8 | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
        entries.push_back({first, text, index});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.first != b.first ? a.first < b.first : a.text < b.text;
    });
    for (qsizetype at = 0; at < qsizetype(entries.size()); ++at) order[from + at] = entries[size_t(at)].index;
    return order;
}

PackedTexts PackedTexts::InOrder(const QList<qsizetype>& order) const
{
    PackedTexts ordered;
    qsizetype bytes = 0;
    for (const qsizetype index : order) bytes += Utf8(index).size();
    ordered.bytes_.reserve(bytes);
    ordered.ends_.reserve(order.size());
    for (const qsizetype index : order) ordered.AppendUtf8(Utf8(index));
    return ordered;
}

void PackedTexts::AppendFromUtf8(QByteArrayView utf8)
{
    // Most names are ASCII, which is UTF-8 as it stands; the rest are read
    // and written again, as the QString would be.
    if (QtPrivate::isAscii(QLatin1StringView(utf8))) AppendUtf8(utf8);
    else append(QString::fromUtf8(utf8));
}

void PackedTexts::AppendUtf8(QByteArrayView utf8)
{
    // Copied into room made as the list grows, without QByteArray's own
    // insertion, which costs more than the copy for a short name.
    const qsizetype start = bytes_.size();
    if (bytes_.capacity() < start + utf8.size()) bytes_.reserve(std::max(start + utf8.size(), 2 * bytes_.capacity()));
    bytes_.resize(start + utf8.size());
    if (!utf8.isEmpty()) std::memcpy(bytes_.data() + start, utf8.data(), size_t(utf8.size()));
    ends_.append(bytes_.size());
}

void PackedTexts::append(const PackedTexts& texts)
{
    if (isEmpty()) {
        *this = texts;
        return;
    }
    // A shared copy, so that a list appended to itself reads its ends as
    // they were.
    const PackedTexts added = texts;
    const qsizetype offset = bytes_.size();
    bytes_.append(added.bytes_);
    ends_.reserve(size() + added.size());
    for (const qsizetype end : added.ends_) ends_.append(offset + end);
}

void PackedTexts::Replace(qsizetype index, QByteArrayView bytes)
{
    const qsizetype start = Start(index);
    const qsizetype change = bytes.size() - (ends_[index] - start);
    bytes_.replace(start, ends_[index] - start, bytes.data(), bytes.size());
    if (change == 0) return;
    for (qsizetype i = index; i < size(); ++i) ends_[i] += change;
}

void PackedTexts::Set(qsizetype index, QStringView text)
{
    if (index < 0 || index >= size()) return;
    Replace(index, text.toUtf8());
}

void PackedTexts::Insert(qsizetype index, qsizetype count)
{
    if (index < 0 || index > size() || count < 1) return;
    ends_.insert(index, count, Start(index));
}

void PackedTexts::Remove(qsizetype index, qsizetype count)
{
    if (index < 0 || count < 1 || index >= size()) return;
    count = std::min(count, size() - index);
    if (count == size()) {
        *this = PackedTexts();
        return;
    }
    const qsizetype start = Start(index);
    const qsizetype removed = ends_[index + count - 1] - start;
    bytes_.remove(start, removed);
    ends_.remove(index, count);
    for (qsizetype i = index; i < size(); ++i) ends_[i] -= removed;
}

void PackedTexts::resize(qsizetype count)
{
    if (count >= size()) {
        Insert(size(), count - size());
        return;
    }
    if (count <= 0) {
        *this = PackedTexts();
        return;
    }
    bytes_.truncate(ends_[count - 1]);
    ends_.resize(count);
}
