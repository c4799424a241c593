/*
 * Checks a cache of text widths against Qt's own font metrics, and how long a shared cache lives.
 * Measured() counts the measurements made, so a repeated request must leave it unchanged; the same
 * count shows whether two pointers reach one cache.
 */
#include "widgets/TextWidthCache.h"

#include "widgets/LegibleFont.h"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QFont Design()
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPixelSize(12);
    return design;
}

TEST(TextWidthCache, EachTextIsMeasuredOnceAtEachSizeAsItsFontDrawsIt)
{
    TextWidthCache cache(Design());
    EXPECT_EQ(cache.DesignPixelSize(), 12);
    const struct {
        const char* text;
        int size;
    } cases[] = {{"Morphine", 12}, {"Morphine", 9}, {"Morphine", 7}, {"", 12}, {"Hydromorphone hydrochloride", 12}};
    // The first round measures five distinct pairs of text and size, the empty text included; the
    // second must find them all, so the count stays at 5.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const QString text = QString::fromLatin1(c.text);
            const double advance = QFontMetricsF(LegibleFont::AtPixelSize(Design(), c.size)).horizontalAdvance(text);
            // The width is rounded up to whole pixels.
            EXPECT_EQ(cache.Width(text, c.size), int(std::ceil(advance))) << c.text << " at " << c.size;
        }
        EXPECT_EQ(cache.Measured(), 5) << "round " << round;
    }
    EXPECT_LT(cache.Width(QStringLiteral("Morphine"), 7), cache.Width(QStringLiteral("Morphine"), 12));
}

TEST(TextWidthCache, ControlsOfOneDesignFontShareOneCacheWhileTheyLast)
{
    QFont smaller = Design();
    smaller.setPixelSize(11);
    std::shared_ptr<TextWidthCache> first = TextWidthCache::Shared(Design());
    std::shared_ptr<TextWidthCache> second = TextWidthCache::Shared(Design());
    const std::shared_ptr<TextWidthCache> other = TextWidthCache::Shared(smaller);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(other->DesignPixelSize(), 11);
    first->Width(QStringLiteral("Morphine"), 12);
    EXPECT_EQ(second->Measured(), 1);
    EXPECT_EQ(other->Measured(), 0);

    // Let go with its last user: nothing of it stays behind.
    first.reset();
    // Both pointers must go, since either one alone keeps the cache alive.
    second.reset();
    EXPECT_EQ(TextWidthCache::Shared(Design())->Measured(), 0);
}

}  // namespace
