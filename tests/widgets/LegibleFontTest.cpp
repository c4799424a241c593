#include "widgets/LegibleFont.h"

#include <QFontInfo>
#include <gtest/gtest.h>
#include <vector>

TEST(LegibleFont, TheLargestSizeTheTextFitsAtIsFoundAndNoneBelowSeven)
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPixelSize(12);
    // Accepts every size up to a limit; the search starts where it is told.
    const struct {
        int largest;
        int limit;
        int expected;
    } cases[] = {
        {12, 99, 12}, {12, 9, 9}, {12, 7, 7}, {12, 6, 0}, {11, 99, 11}, {6, 99, 0},
        // From above the design size down through it.
        {14, 12, 12}, {13, 12, 12}, {14, 11, 11},
    };
    for (const auto& c : cases) {
        std::vector<int> tried;
        const int size = LegibleFont::LargestFitting(design, c.largest, [&](const QFont& font) {
            tried.push_back(font.pixelSize());
            return font.pixelSize() <= c.limit;
        });
        EXPECT_EQ(size, c.expected) << "from " << c.largest << " up to " << c.limit;
        for (int pixels : tried) EXPECT_GE(pixels, LegibleFont::SmallestPixelSize);
    }
}

TEST(LegibleFont, AFontInPointsIsTriedAsItIsAtItsOwnSizeThenInPixels)
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPointSizeF(10);
    const int own = LegibleFont::PixelSize(design);
    EXPECT_EQ(own, QFontInfo(design).pixelSize());
    ASSERT_GT(own, LegibleFont::SmallestPixelSize);

    std::vector<QFont> tried;
    EXPECT_EQ(LegibleFont::LargestFitting(design, own,
                                          [&](const QFont& font) {
                                              tried.push_back(font);
                                              return tried.size() == 2;
                                          }),
              own - 1);
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0], design);
    EXPECT_EQ(tried[1].pixelSize(), own - 1);
}

TEST(LegibleFont, AtItsOwnSizeTheDesignFontIsItselfAndInPixelsAtAnyOther)
{
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSizeF(10);
    const int own = LegibleFont::PixelSize(points);
    EXPECT_EQ(LegibleFont::AtPixelSize(points, own), points);
    const QFont smaller = LegibleFont::AtPixelSize(points, own - 1);
    EXPECT_EQ(smaller.pixelSize(), own - 1);
    EXPECT_EQ(smaller.family(), points.family());

    // The search by size alone tries the same sizes as the one by font.
    std::vector<int> tried;
    EXPECT_EQ(LegibleFont::LargestFitting(12, [&](int size) {
                  tried.push_back(size);
                  return size <= 9;
              }),
              9);
    EXPECT_EQ(tried, (std::vector<int> {12, 11, 10, 9}));
    EXPECT_EQ(LegibleFont::LargestFitting(12, [](int) { return false; }), 0);
}
