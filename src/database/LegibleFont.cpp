#include "database/LegibleFont.h"

#include <QFontInfo>

int LegibleFont::PixelSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

int LegibleFont::LargestFitting(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits)
{
    const int designSize = PixelSize(design);
    QFont font = design;
    for (int size = largest; size >= SmallestPixelSize; --size) {
        if (size != designSize) font.setPixelSize(size);
        if (fits(font)) return size;
    }
    return 0;
}
