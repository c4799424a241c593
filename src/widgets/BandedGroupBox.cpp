/*
 * Repeats the whole group box drawing once per band, with the clip moved down each time, so a
 * pixel is painted in one band only. An area 150 lines high takes three passes.
 */
#include "widgets/BandedGroupBox.h"

#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

void BandedGroupBox::paintEvent(QPaintEvent* event)
{
    // QGroupBox's own drawing, clipped to one band at a time.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRegion& region = event->region();
    const QRect area = region.boundingRect();
    for (int top = area.top(); top <= area.bottom(); top += BandLines) {
        painter.setClipRegion(region.intersected(QRect(area.left(), top, area.width(), BandLines)));
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
}
