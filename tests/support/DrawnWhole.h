#pragma once

#include "database/NumberTextField.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

// What a number field draws is measured with the font it draws in, against
// the field's own room.
inline void ExpectDrawnWhole(const NumberTextField* field)
{
    EXPECT_TRUE(field->Fits(field->DisplayedText(), field->font()))
        << field->objectName().toStdString() << ": " << field->DisplayedText().toStdString() << " at "
        << field->font().pixelSize() << " px in " << field->TextRoom() << " px";
}

// What a label draws is measured with the label's own font: its whole text
// inside its rectangle (wrapped where the label wraps), at a legible size.
inline void ExpectDrawnWhole(const QLabel* label)
{
    const QFontMetricsF metrics(label->font());
    const QRectF room(label->contentsRect());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRectF needed = metrics.boundingRect(room, flags, label->text());
    double width = needed.width();
    if (!label->wordWrap()) {
        for (const QString& line : label->text().split(u'\n')) width = std::max(width, metrics.horizontalAdvance(line));
    }
    const std::string what = label->objectName().toStdString() + ": " + label->text().toStdString() + " at "
        + std::to_string(QFontInfo(label->font()).pixelSize()) + " px";
    EXPECT_LE(std::ceil(width), room.width()) << what;
    EXPECT_LE(needed.height(), room.height()) << what;
    EXPECT_GE(QFontInfo(label->font()).pixelSize(), NumberTextField::SmallestLegiblePixelSize) << what;
}
