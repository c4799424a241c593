#include "database/LegibleFont.h"

#include <QFontInfo>

int LegibleFont::PixelSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

int LegibleFont::LargestFitting(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits)
{
    const int designSize = PixelSize(design);
    for (int size = largest; size >= SmallestPixelSize; --size) {
        // From the design font each time, so its own size is tried as it is.
        QFont font = design;
        if (size != designSize) font.setPixelSize(size);
        if (fits(font)) return size;
    }
    return 0;
}
