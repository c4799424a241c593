#pragma once

#include <QFont>
#include <functional>

// The sizes a text is shrunk through to fit its control: from the size its
// font shows at down to the smallest at which a figure stays legible. The
// number fields, the labels and the popups all shrink by it.
class LegibleFont {
public:
    static constexpr int SmallestPixelSize = 7;

    // The pixel size a font shows at, also when it is given in points.
    static int PixelSize(const QFont& font);
    // The design font at a pixel size: at its own size the design font
    // itself, so a font given in points is drawn as it is.
    static QFont AtPixelSize(const QFont& design, int size);
    // The largest pixel size from largest down to the smallest legible one
    // at which fits accepts the design font; 0 when it accepts none. At the
    // design font's own size the design font itself is tried.
    static int LargestFitting(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits);
    // The same search by size alone, for a caller that knows its widths.
    static int LargestFitting(int largest, const std::function<bool(int size)>& fits);
    // The same answer for a test that, once it accepts a size, accepts every
    // smaller one (a text's width grows with its type): largest is tried,
    // then the smallest legible size, then the sizes between by halves.
    static int LargestGrowing(const QFont& design, int largest, const std::function<bool(const QFont&)>& fits);
};
