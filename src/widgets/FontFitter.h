#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class QEvent;
class QWidget;
class TextWidthCache;

// The part of fitting a text that every control drawing its text smaller
// shares: the font the control was designed in, the smaller sizes it is
// drawn at (which are no new design), and the events after which its text
// must be fitted again. The control keeps what is its own: which text it
// fits, its room, and what it draws where nothing legible fits.
class FontFitter {
public:
    // Why the control fits its text again.
    enum class Change {
        Design,  // the program or the style gave it a font: the new design
        Style,   // a new style: its room may differ
        Size,    // resized
    };

    // Takes the owner's font as its design; refit is called after every
    // change the owner hears of through Handle.
    FontFitter(QWidget& owner, std::function<void(Change)> refit);
    ~FontFitter();
    FontFitter(const FontFitter&) = delete;
    FontFitter& operator=(const FontFitter&) = delete;

    const QFont& Design() const { return design_; }
    int DesignPixelSize() const { return designSize_; }

    // The owner's change and resize events, once its base class has seen
    // them: a font change that is not one of the fitter's own is the new
    // design.
    void Handle(const QEvent& event);

    // The largest pixel size from largest down to the smallest legible one
    // at which fits accepts the design font (at its own size, the design
    // font itself); 0 when it accepts none.
    int LargestFitting(int largest, const std::function<bool(const QFont&)>& fits) const;
    // The same from the design size, for a text no wider than room: each
    // text is measured once at each size, for every control of this design.
    int LargestFittingWidth(const QString& text, int room);
    // The widths of texts in the design font, shared by every control of it.
    TextWidthCache& Widths();

    // Draws the owner in the design font at a pixel size, at the smallest
    // legible one for 0 (where nothing fits); returns the font it is drawn in.
    const QFont& ShowAt(int pixelSize);
    void ShowDesign() { Apply(design_); }

private:
    void Apply(const QFont& font);

    QWidget& owner_;
    std::function<void(Change)> refit_;
    QFont design_;
    int designSize_ = 0;
    std::shared_ptr<TextWidthCache> widths_;  // made for the first owner that measures this way
    bool applying_ = false;
};
