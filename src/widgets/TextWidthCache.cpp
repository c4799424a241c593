#include "widgets/TextWidthCache.h"

#include "widgets/LegibleFont.h"

#include <algorithm>
#include <cmath>

TextWidthCache::TextWidthCache(const QFont& design) : design_(design), designSize_(LegibleFont::PixelSize(design))
{
    advances_.fill(-1);
}

double TextWidthCache::Advance(QChar c)
{
    double& advance = advances_.at(c.unicode());
    if (advance < 0) {
        if (!designMetrics_) designMetrics_.emplace(design_);
        advance = designMetrics_->horizontalAdvance(c);
        ++advancesMeasured_;
    }
    return advance;
}

double TextWidthCache::Overhang()
{
    if (overhang_ < 0) {
        if (!designMetrics_) designMetrics_.emplace(design_);
        overhang_ = std::max(0.0, -designMetrics_->minRightBearing());
    }
    return overhang_;
}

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

TextWidthCache::AtSize& TextWidthCache::At(int pixelSize)
{
    auto at = sizes_.find(pixelSize);
    if (at == sizes_.end())
        at = sizes_.emplace(pixelSize, AtSize {QFontMetricsF(LegibleFont::AtPixelSize(design_, pixelSize)), {}, -1, {}}).first;
    return at->second;
}

int TextWidthCache::Width(const QString& text, int pixelSize)
{
    AtSize& at = At(pixelSize);
    QHash<QString, int>& widths = at.widths;
    const auto known = widths.constFind(text);
    if (known != widths.cend()) return *known;
    if (widths.size() >= MostTextsPerSize) widths.clear();
    ++measured_;
    const int width = int(std::ceil(at.metrics.horizontalAdvance(text)));
    widths.insert(text, width);
    return width;
}

namespace {

const QString FigureCharacters = QStringLiteral("0123456789.-");

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsFigureCharacter(QChar c)
{
    return IsDigit(c) || c == u'.' || c == u'-';
}

}  // namespace

bool TextWidthCache::ShapesHold(AtSize& at)
{
    if (at.shapesHold >= 0) return at.shapesHold == 1;
    // Every digit one advance, and every pair of figure characters as wide
    // as its two advances: no kerning, so a figure's advance is the sum of
    // its characters', the same for every figure of one shape. Measured
    // once for the size, in fractions of a pixel.
    const qreal digit = at.metrics.horizontalAdvance(QStringLiteral("0"));
    bool hold = true;
    for (const QChar first : FigureCharacters) {
        const qreal alone = at.metrics.horizontalAdvance(QString(first));
        if (first.isDigit() && alone != digit) hold = false;
        for (const QChar second : FigureCharacters) {
            if (!hold) break;
            const QString pair = QString(first) + second;
            hold = at.metrics.horizontalAdvance(pair) == alone + at.metrics.horizontalAdvance(QString(second));
        }
        if (!hold) break;
    }
    at.shapesHold = hold ? 1 : 0;
    return hold;
}

int TextWidthCache::FigureWidth(const QString& figure, int pixelSize)
{
    AtSize& at = At(pixelSize);
    // Every code is above zero, so the key holds the figure's length too.
    constexpr qsizetype MostKeyed = 31;
    quint64 key = 0;
    bool keyed = figure.size() <= MostKeyed;
    for (qsizetype i = 0; keyed && i < figure.size(); ++i) {
        const QChar c = figure[i];
        const quint64 code = IsDigit(c) ? 1 : c == u'.' ? 2 : c == u'-' ? 3 : 0;
        keyed = code != 0;
        key = key << 2 | code;
    }
    if (!keyed) {
        if (!std::all_of(figure.cbegin(), figure.cend(), IsFigureCharacter)) return Width(figure, pixelSize);
    } else if (const auto known = at.shapeWidths.constFind(key); known != at.shapeWidths.cend()) {
        return *known;
    }
    if (!ShapesHold(at)) return Width(figure, pixelSize);
    const int width = Width(FigureShape(figure), pixelSize);
    if (keyed) at.shapeWidths.insert(key, width);
    return width;
}

QString TextWidthCache::FigureShape(const QString& figure)
{
    QString shape = figure;
    for (QChar& c : shape) {
        if (IsDigit(c)) c = u'0';
    }
    return shape;
}
