#pragma once

#include "widgets/GroupBoxLook.h"

#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;
class QRegion;
class QWidget;

// A control that changes often (a field the calculation writes on every
// key) lies on group boxes and the content area, which Qt draws again behind
// it at each change although they did not change. Once they have been drawn
// behind the whole control, a copy of those pixels is kept, and the control
// draws it itself as an opaque widget: its change repaints the control
// alone. Whatever the pixels behind depend on is compared before each paint
// (the window's update request) and at it; after any change the control is
// drawn over its background as before, and the copy is taken again; so is
// a control that moved, whose pixels Qt moves as they are.
//
// Only a background of plain widgets and group boxes, on a top that fills
// itself with a solid brush, is kept; a control with any other widget
// under it keeps none. A paint elsewhere than on the window's own store (a
// grab, a print) has the widgets behind draw themselves.
class KeptBackdrop : public QObject {
public:
    // The control lies on top, directly or within its plain widgets and
    // group boxes.
    KeptBackdrop(QWidget* control, QWidget* top);

    // Whether the control draws a kept background now.
    bool Kept() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // All the drawing of one widget under the control depends on: a plain
    // widget's filling, a group box's look.
    struct Level {
        const QWidget* widget = nullptr;
        QRect geometry;
        qint64 palette = 0;
        QPalette::ColorGroup group = QPalette::Active;
        bool fills = false;
        std::optional<GroupBoxLook> box;
        bool operator==(const Level&) const = default;
    };
    struct Look {
        bool drawable = false;
        QRect place;
        qreal ratio = 0;
        bool keyboardFocusChange = false;
        std::vector<Level> levels;
        bool operator==(const Look&) const = default;
    };

    Look Now() const;
    void Paint(const QRegion& region);
    void DrawBehind(QPainter& painter, const QRegion& region) const;
    void Drop();
    void SetOpaque(bool opaque);

    QWidget* control_;
    QPointer<QWidget> top_;
    QPointer<QWidget> window_;
    QImage copy_;
    Look look_;
    bool queued_ = false;
    bool paintedWhole_ = false;
    // The look was found unchanged as the window's paint began.
    bool checked_ = false;
};
