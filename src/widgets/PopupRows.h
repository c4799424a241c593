#pragma once

#include "base/PackedTexts.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QVariant>

// The rows of a popup menu: each row's text, and the key beside it, packed
// (PackedTexts). Rows added to an empty popup take the lists as they are
// given, so popups filled from the same lists (the eight drug popups) share
// one copy of the names, and filling one costs no allocation per row.
class PopupRows : public QAbstractListModel {
    Q_OBJECT

public:
    explicit PopupRows(QObject* parent = nullptr);

    // The rows at the end, in one insertion; a row past the end of keys has
    // no key.
    void Append(const PackedTexts& texts, const PackedTexts& keys);
    // What each row keeps shown where it is cut (NameInRoom::KeptRole),
    // row by row from the first; rows past its end keep nothing.
    void SetKept(const QList<QPoint>& kept);
    // The font the open list draws every row in, whatever font the closed
    // popup shows its row in; none (the popup's own) at first.
    void SetRowFont(const QFont& font);

    // Every row's text, in order.
    const PackedTexts& Texts() const { return texts_; }
    // How many times a row's text was read through the model, one row at a
    // time (display and edit roles): the work that filling or fitting a popup
    // does row by row, which tells one that reads every row from one that
    // reads those it shows.
    qint64 TextsRead() const { return textsRead_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The text (display and edit roles), the key (user role; none when
    // empty), what it keeps shown and the row font (font role).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A key is kept as text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // An exact text or key (display, edit and user roles) is sought in the
    // packed rows, not row by row through data().
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    PackedTexts texts_;
    // Never longer than texts_; the rows past its end have no key.
    PackedTexts keys_;
    QList<QPoint> kept_;
    QVariant rowFont_;
    mutable qint64 textsRead_ = 0;
};
