#include "widgets/PopupRows.h"

#include "widgets/NameInRoom.h"

#include <algorithm>

PopupRows::PopupRows(QObject* parent) : QAbstractListModel(parent) {}

void PopupRows::Append(const QStringList& texts, const QStringList& keys)
{
    if (texts.isEmpty()) return;
    const qsizetype first = texts_.size();
    beginInsertRows(QModelIndex(), int(first), int(first + texts.size() - 1));
    if (first == 0) {
        texts_ = texts;
        keys_ = keys.size() > texts.size() ? keys.first(texts.size()) : keys;
    } else {
        texts_ += texts;
        if (!keys.isEmpty()) {
            keys_.resize(first);
            keys_ += keys.size() > texts.size() ? keys.first(texts.size()) : keys;
        }
    }
    endInsertRows();
}

void PopupRows::SetKept(const QList<QPoint>& kept)
{
    kept_ = kept;
    if (!texts_.isEmpty()) emit dataChanged(index(0), index(int(texts_.size() - 1)), {NameInRoom::KeptRole});
}

void PopupRows::SetRowFont(const QFont& font)
{
    rowFont_ = font;
    if (!texts_.isEmpty()) emit dataChanged(index(0), index(int(texts_.size() - 1)), {Qt::FontRole});
}

int PopupRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(texts_.size());
}

QVariant PopupRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= texts_.size()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        ++textsRead_;
        return texts_[index.row()];
    case Qt::UserRole: {
        const QString key = keys_.value(index.row());
        return key.isEmpty() ? QVariant() : QVariant(key);
    }
    case Qt::FontRole:
        return rowFont_;
    case NameInRoom::KeptRole:
        return index.row() < kept_.size() ? QVariant(kept_[index.row()]) : QVariant();
    default:
        return QVariant();
    }
}

bool PopupRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= texts_.size()) return false;
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        texts_[row] = value.toString();
    } else if (role == Qt::UserRole) {
        if (keys_.size() <= row) keys_.resize(row + 1);
        keys_[row] = value.toString();
    } else {
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags PopupRows::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool PopupRows::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > texts_.size() || count < 1) return false;
    beginInsertRows(parent, row, row + count - 1);
    texts_.insert(row, count, QString());
    if (row < keys_.size()) keys_.insert(row, count, QString());
    if (row < kept_.size()) kept_.insert(row, count, QPoint());
    endInsertRows();
    return true;
}

bool PopupRows::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > texts_.size()) return false;
    beginRemoveRows(parent, row, row + count - 1);
    if (count == texts_.size()) {
        // Let go of the shared list at once, without a copy to remove from.
        texts_ = QStringList();
        keys_ = QStringList();
        kept_.clear();
    } else {
        texts_.remove(row, count);
        if (row < keys_.size()) keys_.remove(row, std::min<qsizetype>(count, keys_.size() - row));
        if (row < kept_.size()) kept_.remove(row, std::min<qsizetype>(count, kept_.size() - row));
    }
    endRemoveRows();
    return true;
}
