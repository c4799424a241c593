/*
 * Lays controls out from their design rectangles and the window's growth since the design size.
 * Starting from the design each time, not from the current geometry, keeps repeated resizes from
 * adding up.
 */
#include "widgets/AnchoredLayout.h"

namespace {
// One direction: where the control starts and how long it is.
std::pair<int, int> Span(int start, int length, int grown, bool nearLocked, bool farLocked)
{
    if (nearLocked && farLocked) return {start, length + grown};
    if (farLocked) return {start + grown, length};
    return {start, length};
}
}  // namespace

void AnchoredLayout::Add(QWidget* control, const QRect& design, int edges)
{
    control->setGeometry(design);
    entries_.append({control, design, edges});
}

void AnchoredLayout::Apply(QSize size) const
{
    const int wider = size.width() - designSize_.width();
    const int taller = size.height() - designSize_.height();
    for (const Entry& entry : entries_) {
        if (!entry.Control) continue;
        const auto [x, width] = Span(entry.Design.x(), entry.Design.width(), wider, entry.Edges & Left,
                                     entry.Edges & Right);
        const auto [y, height] = Span(entry.Design.y(), entry.Design.height(), taller, entry.Edges & Top,
                                      entry.Edges & Bottom);
        entry.Control->setGeometry(x, y, width, height);
    }
}
