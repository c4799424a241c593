#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

// Keeps controls anchored to the window edges they are locked to: a control
// locked left and right stretches with the window, one locked right only moves.
class ControlLocks {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // The size the controls' positions were given for.
    explicit ControlLocks(QSize designSize) : design_(designSize) {}

    void Lock(QWidget* control, int edges);
    // Places every control for the window's new size.
    void Apply(QSize windowSize) const;

private:
    struct Entry {
        QPointer<QWidget> Control;
        QRect Design;
        int Edges;
    };
    QSize design_;
    QList<Entry> entries_;
};
