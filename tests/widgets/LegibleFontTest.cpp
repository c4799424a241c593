/*
 * Runs the searches for the largest pixel size, at or below a starting size, at which a caller's
 * test accepts the font. Lambdas take the place of measured text: they accept by a limit or a
 * count and record what was tried, so both the result and the path to it can be checked. The
 * one-by-one search is checked against written sizes first, then serves as the reference for the
 * search by halves.
 */
#include "widgets/LegibleFont.h"

#include <QFontInfo>
#include <algorithm>
#include <bit>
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
        // Zero means no size fits: with limit 6 every size from 12 down to 7 is refused, and a
        // start of 6 lies below the smallest legible size, so even a limit of 99 gives 0.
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
        // The result alone would hide a try at an illegible size that was refused.
        for (int pixels : tried) EXPECT_GE(pixels, LegibleFont::SmallestPixelSize);
    }
}

TEST(LegibleFont, AFontInPointsIsTriedAsItIsAtItsOwnSizeThenInPixels)
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPointSizeF(10);
    const int own = LegibleFont::PixelSize(design);
    EXPECT_EQ(own, QFontInfo(design).pixelSize());
    // Leaves own - 1 at or above the smallest legible size, so that a second try can happen.
    ASSERT_GT(own, LegibleFont::SmallestPixelSize);

    std::vector<QFont> tried;
    EXPECT_EQ(LegibleFont::LargestFitting(design, own,
                                          [&](const QFont& font) {
                                              tried.push_back(font);
                                              // Refuses the first font and accepts the second,
                                              // which makes the search show both the untouched
                                              // design and its first step in pixels.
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

TEST(LegibleFont, SearchedByHalvesTheLargestFittingSizeIsTheSameInFewerTries)
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPixelSize(12);
    // Every start and every limit of a test that accepts the sizes up to it.
    for (int largest = 4; largest <= 24; ++largest) {
        for (int limit = 0; limit <= 26; ++limit) {
            // Halving relies on this shape: once a size is accepted, every smaller one is too.
            auto upTo = [limit](const QFont& font) { return font.pixelSize() <= limit; };
            std::vector<int> tried;
            const int size = LegibleFont::LargestGrowing(design, largest, [&](const QFont& font) {
                tried.push_back(font.pixelSize());
                return upTo(font);
            });
            EXPECT_EQ(size, LegibleFont::LargestFitting(design, largest, upTo)) << largest << " " << limit;
            for (int pixels : tried) EXPECT_GE(pixels, LegibleFont::SmallestPixelSize);
            // The start, the floor, then halves of what lies between.
            const int between = std::max(largest - LegibleFont::SmallestPixelSize, 0);
            // From 24, 17 sizes lie above the floor and bit_width(17) is 5, so at most 7 tries,
            // where stepping down to 7 takes 18.
            EXPECT_LE(tried.size(), 2u + std::bit_width(unsigned(between))) << largest << " " << limit;
        }
    }
    // The design font itself at its own size.
    std::vector<QFont> tried;
    LegibleFont::LargestGrowing(design, 12, [&](const QFont& font) {
        tried.push_back(font);
        return true;
    });
    // An accepted start ends the search at once, without trying the floor.
    ASSERT_EQ(tried.size(), 1u);
    EXPECT_EQ(tried[0], design);
}
