#pragma once

#include "widgets/NumberTextField.h"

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

// A marker says "more than" (or "less than") a number of nines the figure
// truly exceeds: fewer nines than the figure has digits before the point.
inline void ExpectTrueMarker(const QString& marker, const QString& figure)
{
    const bool negative = figure.startsWith(u'-');
    const QString prefix = negative ? QStringLiteral("<-") : QStringLiteral(">");
    ASSERT_TRUE(marker.startsWith(prefix)) << marker.toStdString();
    const QString nines = marker.mid(prefix.size());
    ASSERT_FALSE(nines.isEmpty());
    EXPECT_EQ(nines, QString(nines.size(), u'9')) << marker.toStdString();
    const double bound = nines.toDouble();
    const double value = figure.toDouble();
    EXPECT_TRUE(negative ? value < -bound : value > bound) << marker.toStdString() << " for " << figure.toStdString();
}
