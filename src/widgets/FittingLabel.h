#pragma once

#include "widgets/FontFitter.h"

#include <QFont>
#include <QLabel>
#include <QRectF>
#include <QString>
#include <functional>

// A label that never shows its text cut, as the number fields show theirs:
// a text wider than the label (or, word-wrapped, taller) is drawn in a smaller
// font, never below LegibleFont::SmallestPixelSize, with the exact
// text in the tooltip. A text that does not fit even then is drawn at that
// size as far as whole words go, ending in "…": a figure is shown whole or
// not at all. text() stays the text set; it is shown as plain text.
class FittingLabel : public QLabel {
    Q_OBJECT

public:
    explicit FittingLabel(QWidget* parent = nullptr);

    // QLabel::setText is not virtual: this one fits the new text at once.
    // A text set through a QLabel pointer is fitted before it is painted.
    void setText(const QString& text);

    // What the label draws: its text, or the whole words of it that fit and
    // "…".
    QString DisplayedText() const { return marked_ ? shown_ : text(); }
    bool Marked() const { return marked_; }
    // Where the text is drawn, and whether a text fits there in the font.
    QRectF TextRoom() const;
    bool Fits(const QString& text, const QFont& font) const;
    // How many times the label chose a font for its text.
    int TimesFitted() const { return timesFitted_; }

    // The longest run of whole words from the start of the text that fits
    // with " …" after it; "…" alone when not even the first word does.
    static QString WholeWords(const QString& text, const std::function<bool(const QString&)>& fits);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Again only where the text or the room changed, unless forced: a new
    // font set on the label is a design to fit to at once.
    void Fit(bool force = false);
    int Flags() const;

    FontFitter fitter_;
    QString fitted_;  // the text the font was chosen for
    // and the room and layout it was chosen in
    QRectF fittedRoom_;
    int fittedFlags_ = -1;
    int timesFitted_ = 0;
    QString shown_;
    bool shrunk_ = false;
    bool marked_ = false;
};
