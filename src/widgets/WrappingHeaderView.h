#pragma once

#include <QFont>
#include <QHeaderView>
#include <QString>

// A row of column headings that never cuts one short: a heading wider than
// its column is broken onto further lines between its words, and drawn in a
// smaller type, down to SmallestPixels, only where one word alone is wider
// than the column. The row is as tall as its tallest heading.
class WrappingHeaderView : public QHeaderView {
public:
    explicit WrappingHeaderView(QWidget* parent = nullptr);

    static constexpr int SmallestPixels = 7;

    // A heading as drawn in a section of that width: its type and its text
    // with a line break wherever a line ends.
    struct Heading {
        QFont Font;
        QString Lines;
    };
    Heading Arranged(int logicalIndex, int width) const;
    // The narrowest section that shows the heading's longest word whole in
    // the smallest type.
    int LeastWidth(int logicalIndex) const;
    // What a section takes beside its heading's text, across and down.
    QSize Margins() const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString Text(int logicalIndex) const;
    int TextHeight(const Heading& heading, int width) const;
};
