/*
 * Places each control from its stored design rectangle, not its current one, so repeated resizes
 * do not add up.
 */
#include "dialogs/ControlLocks.h"

void ControlLocks::Lock(QWidget* control, int edges)
{
    entries_.append({control, control->geometry(), edges});
}

void ControlLocks::Apply(QSize windowSize) const
{
    const int dx = windowSize.width() - design_.width();
    const int dy = windowSize.height() - design_.height();
    for (const Entry& entry : entries_) {
        // The pointer turns null when the control is deleted.
        if (!entry.Control) continue;
        QRect r = entry.Design;
        if (entry.Edges & Right) {
            // Designed 400 wide and now 450, dx is 50: a width of 100 becomes 150.
            if (entry.Edges & Left) r.setWidth(r.width() + dx);
            else r.moveLeft(r.left() + dx);
        }
        if (entry.Edges & Bottom) {
            if (entry.Edges & Top) r.setHeight(r.height() + dy);
            else r.moveTop(r.top() + dy);
        }
        entry.Control->setGeometry(r);
    }
}
