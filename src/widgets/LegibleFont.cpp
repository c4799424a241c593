/*
 * Searches downward or by halves for the largest pixel size a caller's test accepts, leaving the
 * judging to that test.
 */
#include "widgets/LegibleFont.h"

#include <QFontInfo>

int LegibleFont::PixelSize(const QFont& font)
{
    // pixelSize() is -1 for a font set in points, so the size then comes from the font Qt
    // resolves.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QFont LegibleFont::AtPixelSize(const QFont& design, int size)
{
    QFont font = design;
    if (size != PixelSize(design)) font.setPixelSize(size);
    return font;
}

int LegibleFont::LargestFitting(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits)
{
    // From the design font each time, so its own size is tried as it is.
    const int designSize = PixelSize(design);
    return LargestFitting(largest,
                          [&](int size) { return fits(size == designSize ? design : AtPixelSize(design, size)); });
}

int LegibleFont::LargestFitting(int largest, const std::function<bool(int size)>& fits)
{
    // Stepping by one needs no order among the answers; a largest below 7 skips the loop.
    for (int size = largest; size >= SmallestPixelSize; --size) {
        if (fits(size)) return size;
    }
    return 0;
}

int LegibleFont::LargestGrowing(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits)
{
    const int designSize = PixelSize(design);
    auto fitsAt = [&](int size) { return fits(size == designSize ? design : AtPixelSize(design, size)); };
    int low = SmallestPixelSize;
    int high = largest;
    if (high < low) return 0;
    if (fitsAt(high)) return high;
    // With high equal to low, the only size was just refused.
    if (high == low || !fitsAt(low)) return 0;
    // low fits, high does not.
    while (high - low > 1) {
        // Between 7 and 20 the first middle is 13; if that fits, 16 is next.
        const int middle = (low + high) / 2;
        if (fitsAt(middle)) low = middle;
        else high = middle;
    }
    return low;
}
