#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QGroupBox;
class QStyle;

// All a group box's drawing of itself depends on but its size and pixel
// ratio: what a copy of its drawing is compared by before it is used.
struct GroupBoxLook {
    QRect contents;
    QString title;
    QFont font;
    qint64 palette = 0;
    QPalette::ColorGroup group = QPalette::Active;
    const QStyle* style = nullptr;
    Qt::Alignment alignment;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool flat = false;
    bool checkable = false;
    bool checked = false;
    bool enabled = false;
    bool active = false;
    bool underMouse = false;
    bool focus = false;

    static GroupBoxLook Of(const QGroupBox& box);
    bool operator==(const GroupBoxLook&) const = default;
};
