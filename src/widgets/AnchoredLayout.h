#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

// Keeps controls at their design distances from the window edges they are
// locked to: locked to both edges of a direction a control stretches, locked
// to the far edge only it moves, otherwise it stays where it was placed.
class AnchoredLayout {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit AnchoredLayout(QSize designSize) : designSize_(designSize) {}

    // Places the control at its design rectangle and remembers its locks.
    void Add(QWidget* control, const QRect& design, int edges);
    // Lays every control out again for a window of this size.
    void Apply(QSize size) const;

private:
    struct Entry {
        QPointer<QWidget> Control;
        QRect Design;
        int Edges;
    };
    QSize designSize_;
    QList<Entry> entries_;
};
