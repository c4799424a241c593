#include "widgets/TextWidthCache.h"

#include "widgets/LegibleFont.h"

#include <cmath>

TextWidthCache::TextWidthCache(const QFont& design) : design_(design), designSize_(LegibleFont::PixelSize(design)) {}

std::shared_ptr<TextWidthCache> TextWidthCache::Shared(const QFont& design)
{
    // By the font's full description, its size and style included: two
    // controls share widths only where they draw alike.
    static QHash<QString, std::weak_ptr<TextWidthCache>> caches;
    const QString key = design.key();
    std::shared_ptr<TextWidthCache> cache = caches.value(key).lock();
    if (!cache) {
        cache = std::make_shared<TextWidthCache>(design);
        caches.insert(key, cache);
    }
    return cache;
}

int TextWidthCache::Width(const QString& text, int pixelSize)
{
    auto at = sizes_.find(pixelSize);
    if (at == sizes_.end())
        at = sizes_.emplace(pixelSize, AtSize {QFontMetricsF(LegibleFont::AtPixelSize(design_, pixelSize)), {}}).first;
    QHash<QString, int>& widths = at->second.widths;
    const auto known = widths.constFind(text);
    if (known != widths.cend()) return *known;
    if (widths.size() >= MostTextsPerSize) widths.clear();
    ++measured_;
    const int width = int(std::ceil(at->second.metrics.horizontalAdvance(text)));
    widths.insert(text, width);
    return width;
}
