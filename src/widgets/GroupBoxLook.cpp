/*
 * Copies a group box's state into a plain value, so that two moments can be compared with ==.
 */
#include "widgets/GroupBoxLook.h"

#include <QGroupBox>

GroupBoxLook GroupBoxLook::Of(const QGroupBox& box)
{
    // The palette's cache key is cheap to compare, but differs between equal palettes built
    // separately.
    return {.contents = box.contentsRect(), .title = box.title(), .font = box.font(),
            .palette = box.palette().cacheKey(), .group = box.palette().currentColorGroup(), .style = box.style(),
            .alignment = box.alignment(), .direction = box.layoutDirection(), .flat = box.isFlat(),
            .checkable = box.isCheckable(), .checked = box.isChecked(), .enabled = box.isEnabled(),
            .active = box.isActiveWindow(), .underMouse = box.underMouse(), .focus = box.hasFocus()};
}
