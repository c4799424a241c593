#include "widgets/FontFitter.h"

#include "widgets/LegibleFont.h"
#include "widgets/TextWidthCache.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <utility>

FontFitter::FontFitter(QWidget& owner, std::function<void(Change)> refit)
    : owner_(owner), refit_(std::move(refit)), design_(owner.font()), designSize_(LegibleFont::PixelSize(design_))
{
}

FontFitter::~FontFitter() = default;

void FontFitter::Handle(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::FontChange:
        // The smaller sizes the fitter draws at are no design of the owner's.
        if (applying_) return;
        design_ = owner_.font();
        designSize_ = LegibleFont::PixelSize(design_);
        // An owner that measures by shared widths goes on doing so in the new design.
        if (widths_) widths_ = TextWidthCache::Shared(design_);
        refit_(Change::Design);
        return;
    case QEvent::StyleChange:
        refit_(Change::Style);
        return;
    case QEvent::Resize:
        refit_(Change::Size);
        return;
    default:
        return;
    }
}

int FontFitter::LargestFitting(int largest, const std::function<bool(const QFont&)>& fits) const
{
    return LegibleFont::LargestFitting(design_, largest, fits);
}

int FontFitter::LargestFittingWidth(const QString& text, int room)
{
    TextWidthCache& widths = Widths();
    return LegibleFont::LargestFitting(designSize_, [&](int size) { return widths.Width(text, size) <= room; });
}

TextWidthCache& FontFitter::Widths()
{
    if (!widths_) widths_ = TextWidthCache::Shared(design_);
    return *widths_;
}

const QFont& FontFitter::ShowAt(int pixelSize)
{
    Apply(LegibleFont::AtPixelSize(design_, pixelSize > 0 ? pixelSize : LegibleFont::SmallestPixelSize));
    return owner_.font();
}

void FontFitter::Apply(const QFont& font)
{
    // Qt would compare them too, but only after resolving the font against
    // the parent's, at every fit.
    if (font == owner_.font()) return;
    const QScopedValueRollback<bool> own(applying_, true);
    owner_.setFont(font);
}
