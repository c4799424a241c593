/*
 * Keeps a popup's rows in packed lists of texts and keys, with a list of kept points beside them,
 * and answers the views from these. The texts alone decide how many rows there are; a position
 * past the end of the other two lists simply has no key or nothing kept. Changes run between the
 * begin and end calls or are followed by dataChanged, so that attached views stay in step.
 */
#include "widgets/PopupRows.h"

#include "widgets/NameInRoom.h"

#include <algorithm>

PopupRows::PopupRows(QObject* parent) : QAbstractListModel(parent) {}

void PopupRows::Append(const PackedTexts& texts, const PackedTexts& keys)
{
    // Without rows the last row given to beginInsertRows would come before the first, which Qt
    // does not allow.
    if (texts.isEmpty()) return;
    const qsizetype first = texts_.size();
    beginInsertRows(QModelIndex(), int(first), int(first + texts.size() - 1));
    PackedTexts added = keys;
    // With 2 texts and 3 keys, the third key would otherwise fall to whichever row is added next.
    if (added.size() > texts.size()) added.resize(texts.size());
    if (first == 0) {
        texts_ = texts;
        keys_ = added;
    } else {
        texts_.append(texts);
        if (!added.isEmpty()) {
            // Pads the rows that have no key yet: with 3 rows and 1 key, the list grows to 3, so
            // that the new keys land at rows 3 and on.
            keys_.resize(first);
            keys_.append(added);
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
        return texts_.value(index.row());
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
        texts_.Set(row, value.toString());
    } else if (role == Qt::UserRole) {
        // Row 4 with one key stored grows the list to 5, still within the texts because the row
        // was checked above.
        if (keys_.size() <= row) keys_.resize(row + 1);
        keys_.Set(row, value.toString());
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
    texts_.Insert(row, count);
    // Inserting 2 rows at row 1 moves the key of row 1 to row 3. At or past the end of the keys
    // nothing needs to move, since the new rows have none anyway.
    if (row < keys_.size()) keys_.Insert(row, count);
    if (row < kept_.size()) kept_.insert(row, count, QPoint());
    endInsertRows();
    return true;
}

bool PopupRows::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > texts_.size()) return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Only row 0 can get here, as row + count was checked against the size.
    if (count == texts_.size()) {
        // Let go of the shared list at once, without a copy to remove from.
        texts_ = PackedTexts();
        keys_ = PackedTexts();
        kept_.clear();
    } else {
        texts_.Remove(row, count);
        if (row < keys_.size()) keys_.Remove(row, count);
        // Kept points may end inside the removed rows: with 3 points, removing rows 2 to 4 takes
        // away just one.
        if (row < kept_.size()) kept_.remove(row, std::min<qsizetype>(count, kept_.size() - row));
    }
    endRemoveRows();
    return true;
}

QModelIndexList PopupRows::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                 Qt::MatchFlags flags) const
{
    // Other searches, such as one for several hits or from a later row, go to the base class,
    // which asks data() row by row.
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    // What QComboBox's findText and findData ask: the first row from the top
    // that holds exactly this text.
    if ((!text && role != Qt::UserRole) || hits != 1 || start.row() != 0
        || (flags & ~Qt::MatchCaseSensitive) != Qt::MatchExactly || value.typeId() != QMetaType::QString)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString sought = value.toString();
    // A row without a key matches no key, not even an empty one.
    if (!text && sought.isEmpty()) return {};
    const qsizetype row = (text ? texts_ : keys_).indexOf(sought);
    return row < 0 ? QModelIndexList() : QModelIndexList {index(int(row))};
}
