#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Draws the cells of a list to choose from: a text too wide for its cell is
// drawn as the rule for names draws it (NameInRoom: whole in a smaller type
// down to the legible floor, else what that floor shows of it), where Qt
// would show its start alone. Each cut cell is worked out once for its
// width, until the rows change.
class ChoiceCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ChoiceCellDelegate(QAbstractItemView& view);

    void SetGridLines(bool shown) { gridLines_ = shown; }

    // What the cell shows, drawn with the option the view gives it, and the
    // pixel size it is drawn at.
    QString Shown(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int ShownPixelSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The width the style gives the cell's text.
    static int TextRoom(const QStyleOptionViewItem& option);
    // Once the rows, their texts or the names marked change.
    void Forget();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The room the whole text asks for, as Qt measures it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // What shows of the option's text in the room the style gives it, and
    // the smaller pixel size it shows at (0: the option's own).
    struct CutCell {
        QString text;
        int pixelSize;
    };
    CutCell Cut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool gridLines_ = false;
    mutable bool measuring_ = false;
    // By parent: what each cut text shows (by column and room, then by
    // text; the font is the widths').
    mutable QHash<QPersistentModelIndex, QHash<qint64, QHash<QString, CutCell>>> shown_;
    // The changes of the names marked that shown_ knows of.
    mutable int marks_ = 0;
    // The widths of the texts drawn, in the font they were measured in.
    mutable QString widthsFont_;
    mutable QHash<QString, double> widths_;
};
