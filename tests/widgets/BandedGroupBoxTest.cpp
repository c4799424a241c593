/*
 * Checks that a BandedGroupBox paints the same pixels as a QGroupBox while asking the style for
 * one group box per band. Each design in the table is applied to one box of either kind, both are
 * rendered through the same regions and the images compared. A CountingStyle on each box then
 * counts the style calls for one full drawing.
 */
#include "widgets/BandedGroupBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <gtest/gtest.h>

namespace {

// The application's style, counting the group boxes it draws.
class CountingStyle : public QProxyStyle {
public:
    // Built from the style's name, so the proxy gets an instance of its own and doesn't take over
    // the application's.
    CountingStyle() : QProxyStyle(QApplication::style()->name()) {}
    int Drawn = 0;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The override has to be const, so the count is raised through a cast.
        if (control == CC_GroupBox) ++const_cast<CountingStyle*>(this)->Drawn;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

struct Box {
    const char* what;
    QSize size;
    QString title;
    bool flat = false;
    bool checkable = false;
    bool enabled = true;
};

void Dress(QGroupBox& box, const Box& design, QStyle* style)
{
    box.setStyle(style);
    box.setTitle(design.title);
    box.setFlat(design.flat);
    box.setCheckable(design.checkable);
    box.setEnabled(design.enabled);
    box.resize(design.size);
}

QImage Drawn(QGroupBox& box, const QRegion& region)
{
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    box.render(&image, QPoint(), region);
    return image;
}

// Drawn a band at a time, a group box gives QGroupBox's very pixels, whole
// or in part, across the bands' edges; a tall one is drawn in bands, so that
// none of its blends is handed to the raster engine's threads.
TEST(BandedGroupBox, DrawsTheVeryPixelsOfAGroupBoxABandAtATime)
{
    const int band = BandedGroupBox::BandLines;
    const Box boxes[] = {
        {"short", {200, 40}, QStringLiteral("Pump")},
        {"one band", {200, band}, QStringLiteral("Pump")},
        {"a line over one band", {200, band + 1}, QStringLiteral("Pump")},
        {"the library's form", {520, 330}, QStringLiteral("Drug")},
        {"no title", {300, 200}, QString()},
        {"flat", {300, 200}, QStringLiteral("Flat"), true},
        {"checkable", {300, 200}, QStringLiteral("Checkable"), false, true},
        {"disabled", {300, 200}, QStringLiteral("Disabled"), false, false, false},
        {"a title wider than the box", {80, 150}, QStringLiteral("A caption wider than its box")},
    };
    for (const Box& design : boxes) {
        SCOPED_TRACE(design.what);
        // Declared before the boxes so that they outlive them: setStyle takes no ownership.
        CountingStyle plainStyle, bandedStyle;
        QGroupBox plain;
        BandedGroupBox banded(QString{});
        Dress(plain, design, &plainStyle);
        Dress(banded, design, &bandedStyle);
        const QRect whole(QPoint(), design.size);
        // The second region runs from 7 lines above the first band edge to 13 below the second;
        // the third joins a strip at the left to a separate patch starting on the first edge.
        // Parts beyond a short box are clipped.
        for (const QRegion& region : {QRegion(whole), QRegion(10, band - 7, design.size.width() - 20, band + 20),
                                      QRegion(0, 0, 30, design.size.height()) + QRegion(whole.right() - 30, band, 30, 9)}) {
            EXPECT_EQ(Drawn(plain, region), Drawn(banded, region));
        }

        // Drops the counts left by the comparisons above.
        plainStyle.Drawn = bandedStyle.Drawn = 0;
        Drawn(plain, whole);
        Drawn(banded, whole);
        EXPECT_EQ(plainStyle.Drawn, 1);
        // Rounds up: a height of band gives 1, band + 1 gives 2.
        EXPECT_EQ(bandedStyle.Drawn, (design.size.height() + band - 1) / band) << "bands drawn";
    }
}

}  // namespace
