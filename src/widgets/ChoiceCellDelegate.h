#pragma once

#include "widgets/NameElision.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Draws the cells of a list to choose from: a text too wide for its cell
// shows its start and its end (NameElision), told apart from the other
// texts of its column under the same parent, where Qt would show its start
// alone; in a smaller type, down to the legible floor, where the room would
// show no more than the words that tell it apart. Each cut cell is worked out once for its width, until the rows
// change.
class ChoiceCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ChoiceCellDelegate(QAbstractItemView& view);

    void SetGridLines(bool shown) { gridLines_ = shown; }

    // What the cell shows, drawn with the option the view gives it, and the
    // pixel size it is drawn at.
    QString Shown(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int ShownPixelSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Once the rows or their texts change.
    void Forget();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The room the whole text asks for, as Qt measures it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // What shows of the option's text in the room the style gives it, and
    // the smaller pixel size it shows at where the option's would show no
    // more than what tells it apart (0: the option's own).
    struct CutCell {
        QString text;
        int pixelSize;
    };
    CutCell Cut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Every text of the cell's column under its parent.
    const NameElision::Others& Column(const QModelIndex& index) const;

    bool gridLines_ = false;
    mutable bool measuring_ = false;
    // By parent: the texts of each column, and what each cut text shows
    // (by column and room, then by text; the font is the widths').
    mutable QHash<QPersistentModelIndex, QHash<int, NameElision::Others>> columns_;
    mutable QHash<QPersistentModelIndex, QHash<qint64, QHash<QString, CutCell>>> shown_;
    // The widths of the texts drawn, in the font they were measured in.
    mutable QString widthsFont_;
    mutable QHash<QString, double> widths_;
};
