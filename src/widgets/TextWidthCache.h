#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>

// The widths of texts in one design font at its legible pixel sizes, each
// text measured once at each size. Every control of the same design font
// shares one (Shared), so the eight drug popups, which list the same names,
// measure each name once between them, and a refill measures no name again.
class TextWidthCache {
public:
    explicit TextWidthCache(const QFont& design);

    // The cache of every control in this design font, made on first use and
    // let go with its last user.
    static std::shared_ptr<TextWidthCache> Shared(const QFont& design);

    const QFont& Design() const { return design_; }
    int DesignPixelSize() const { return designSize_; }
    // The text's advance in whole pixels (rounded up) in the design font at
    // the pixel size (LegibleFont::AtPixelSize).
    int Width(const QString& text, int pixelSize);
    // The same for a figure (digits, a point, a sign), found without measuring
    // it where the font gives every digit one advance and draws digits,
    // points and signs without kerning: then each figure is as wide as its
    // shape, its digits all made "0", and a column of ten thousand different
    // figures measures only its few shapes.
    int FigureWidth(const QString& figure, int pixelSize);
    // The figure with each digit made "0".
    static QString FigureShape(const QString& figure);
    // Whether FigureWidth finds figures by their shapes at the size.
    bool FiguresByShape(int pixelSize) { return ShapesHold(At(pixelSize)); }
    // How many times a text was measured: for telling that none was twice.
    qint64 Measured() const { return measured_; }

    // The advance of a character below AdvancesKept in the design font
    // itself, unrounded, and the font's largest overhang on the right: what a
    // number field sums on every keystroke. Each is measured once, when first
    // asked for.
    static constexpr char16_t AdvancesKept = 128;
    double Advance(QChar c);
    double Overhang();
    qint64 AdvancesMeasured() const { return advancesMeasured_; }

    // Beyond this many texts at one size the oldest are forgotten all at
    // once, so that a long session of edited names cannot grow it without end.
    static constexpr qsizetype MostTextsPerSize = 200000;

private:
    struct AtSize {
        QFontMetricsF metrics;
        QHash<QString, int> widths;
        // Whether a figure is as wide as its shape; unknown until a figure
        // is asked for.
        int shapesHold = -1;
        // Each shape's width by its characters, two bits each: a known
        // shape is found without making or hashing a text.
        QHash<quint64, int> shapeWidths;
    };
    AtSize& At(int pixelSize);
    bool ShapesHold(AtSize& at);

    QFont design_;
    int designSize_ = 0;
    std::map<int, AtSize> sizes_;
    qint64 measured_ = 0;
    std::optional<QFontMetricsF> designMetrics_;
    std::array<double, AdvancesKept> advances_;
    double overhang_ = -1;
    qint64 advancesMeasured_ = 0;
};
