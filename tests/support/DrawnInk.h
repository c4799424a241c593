#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>

// What a widget draws, as ink: the pixels darker than mid-grey. Two texts
// drawn alike leave the same ink wherever their widgets differ in nothing
// else; the ink's extent shows where a text was cut by an edge.
struct DrawnInk {
    QByteArray Key;  // one byte a pixel: 1 for ink
    int Left = -1;   // the first and last columns with ink; -1 for none
    int Right = -1;
    int Width = 0;

    static DrawnInk Of(const QImage& image, QRect area = QRect())
    {
        const QImage drawn = image.convertToFormat(QImage::Format_RGB32);
        if (area.isNull()) area = drawn.rect();
        area = area.intersected(drawn.rect());
        DrawnInk ink;
        ink.Width = area.width();
        ink.Key.reserve(area.width() * area.height());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const bool dark = qGray(drawn.pixel(x, y)) < 128;
                ink.Key.append(dark ? '\1' : '\0');
                if (!dark) continue;
                const int column = x - area.left();
                ink.Left = ink.Left < 0 ? column : std::min(ink.Left, column);
                ink.Right = std::max(ink.Right, column);
            }
        }
        return ink;
    }
    static DrawnInk Of(QWidget& widget, QRect area = QRect()) { return Of(widget.grab().toImage(), area); }
};
