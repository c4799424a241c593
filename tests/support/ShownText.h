#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <algorithm>

// The part of a single-line field's text that a user sees, to the nearest
// letter. The field is painted first (QLineEdit scrolls its text as it
// paints), then each pixel column across it is read back as a place in the
// text.
inline QString ShownText(QLineEdit& field)
{
    field.grab();
    const QString text = field.text();
    const int middle = field.height() / 2;
    int first = int(text.size()), last = 0;
    for (int x = 0; x < field.width(); ++x) {
        const int at = field.cursorPositionAt(QPoint(x, middle));
        first = std::min(first, at);
        last = std::max(last, at);
    }
    return first < last ? text.mid(first, last - first) : QString();
}
