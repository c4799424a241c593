#include "widgets/FontFitter.h"

#include "widgets/DoubleTextField.h"
#include "widgets/FittingLabel.h"
#include "widgets/LegibleFont.h"
#include "widgets/TextWidthCache.h"
#include "dialogs/DialogWindow.h"
#include "support/AppFixture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QFont Design(int pixels)
{
    QFont design(QStringLiteral("DejaVu Sans"));
    design.setPixelSize(pixels);
    return design;
}

// A control that fits as the number fields, labels and popups do: it hands
// its change and resize events to its fitter and records what it was asked
// to fit again for; where told, it then draws itself smaller.
class Owner : public QWidget {
public:
    explicit Owner(QWidget* parent = nullptr) : QWidget(parent) {}

    FontFitter fitter {*this, [this](FontFitter::Change change) { Refit(change); }};
    std::vector<FontFitter::Change> changes;
    int shrinkTo = -1;  // the size a refit draws at; none below 0

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        fitter.Handle(*event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitter.Handle(*event);
    }

private:
    void Refit(FontFitter::Change change)
    {
        changes.push_back(change);
        if (shrinkTo >= 0) fitter.ShowAt(shrinkTo);
    }
};

using Change = FontFitter::Change;

// The design is the font the control was given, by the program or from its
// parent; the smaller sizes the fitter draws at are never taken for it.
TEST(FontFitter, TheDesignIsTheFontTheControlIsGivenNeverASizeItIsDrawnAt)
{
    QWidget parent;
    parent.setFont(Design(10));
    auto* owner = new Owner(&parent);
    EXPECT_EQ(owner->fitter.Design(), owner->font());
    EXPECT_EQ(owner->fitter.DesignPixelSize(), 10);

    // Only a font the control is given is a change to fit for.
    const struct {
        const char* step;
        std::function<void()> act;
        int designSize;
        int shownSize;
        bool given;
    } steps[] = {
        {"drawn smaller", [&] { owner->fitter.ShowAt(8); }, 10, 8, false},
        {"where nothing fits, at the smallest legible size", [&] { owner->fitter.ShowAt(0); }, 10,
         LegibleFont::SmallestPixelSize, false},
        {"as designed again", [&] { owner->fitter.ShowDesign(); }, 10, 10, false},
        {"the program's font", [&] { owner->setFont(Design(12)); }, 12, 12, true},
        {"smaller than the new design", [&] { owner->fitter.ShowAt(9); }, 12, 9, false},
        {"a font the program sets while drawn smaller", [&] { owner->setFont(Design(11)); }, 11, 11, true},
        {"at its own size the design itself", [&] { owner->fitter.ShowAt(11); }, 11, 11, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        owner->changes.clear();
        s.act();
        EXPECT_EQ(owner->fitter.DesignPixelSize(), s.designSize);
        EXPECT_EQ(owner->fitter.Design().pixelSize(), s.designSize);
        EXPECT_EQ(owner->font().pixelSize(), s.shownSize);
        EXPECT_EQ(owner->fitter.Design().family(), owner->font().family());
        EXPECT_EQ(owner->changes, s.given ? std::vector<Change> {Change::Design} : std::vector<Change> {});
    }

    // A control without a font of its own takes its parent's as its design.
    auto* plain = new Owner(&parent);
    parent.setFont(Design(14));
    EXPECT_EQ(plain->fitter.DesignPixelSize(), 14);
    EXPECT_EQ(plain->changes, std::vector<Change> {Change::Design});
}

// A new font, a new style and a new size each ask the control once to fit
// again, also when the control draws itself smaller while it does.
TEST(FontFitter, EveryChangeAsksForOneFitAndTheFittersOwnSizesForNone)
{
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(style, nullptr);
    for (const int shrinkTo : {-1, 8}) {
        SCOPED_TRACE(shrinkTo < 0 ? "drawn as designed" : "drawn smaller at each fit");
        Owner owner;
        owner.setFont(Design(10));
        owner.shrinkTo = shrinkTo;
        owner.show();  // a hidden widget hears of its new size only when shown
        const struct {
            const char* step;
            std::function<void()> act;
            Change change;
        } steps[] = {
            {"font", [&] { owner.setFont(Design(12)); }, Change::Design},
            {"style", [&] { owner.setStyle(style.get()); }, Change::Style},
            {"size", [&] { owner.resize(owner.width() + 10, owner.height()); }, Change::Size},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            owner.changes.clear();
            s.act();
            EXPECT_EQ(owner.changes, std::vector<Change> {s.change});
            EXPECT_EQ(owner.fitter.DesignPixelSize(), 12) << "the size it draws at is no design";
            EXPECT_EQ(owner.font().pixelSize(), shrinkTo < 0 ? 12 : shrinkTo);
        }
        owner.setStyle(nullptr);
    }
}

// The size search by widths measures each text once at each size, for every
// control of one design; a control given a new design measures in it.
TEST(FontFitter, WidthsAreMeasuredOnceForEveryControlOfOneDesign)
{
    const QFont design = Design(13);
    Owner first, second;
    first.setFont(design);
    second.setFont(design);
    TextWidthCache& widths = first.fitter.Widths();
    EXPECT_EQ(&widths, &second.fitter.Widths());
    const qint64 before = widths.Measured();

    const QString text = QStringLiteral("Hydromorphone hydrochloride");
    auto width = [&](int size) {
        return int(std::ceil(QFontMetricsF(LegibleFont::AtPixelSize(design, size)).horizontalAdvance(text)));
    };
    // Rooms that take the text at the design size, at two sizes below it, at
    // the smallest legible one, and at none.
    const struct {
        int room;
        int size;
    } cases[] = {{width(13), 13}, {width(11), 11}, {width(7), 7}, {width(7) - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(first.fitter.LargestFittingWidth(text, c.room), c.size);
        EXPECT_EQ(second.fitter.LargestFittingWidth(text, c.room), c.size);
    }
    EXPECT_EQ(widths.Measured() - before, 13 - LegibleFont::SmallestPixelSize + 1) << "once at each size";

    second.setFont(Design(14));
    EXPECT_EQ(second.fitter.Widths().DesignPixelSize(), 14);
    EXPECT_EQ(second.fitter.LargestFittingWidth(text, width(13)), 13);
    EXPECT_EQ(first.fitter.Widths().DesignPixelSize(), 13);
}

class FittingControlsTest : public AppFixture {};

// A number field and a label given a new font while their text is drawn
// smaller fit it to the new design at once: as designed, without a
// tooltip, where it fits; smaller, with the text in the tooltip, where not.
template <class Control>
void ExpectFittedToEachNewDesign(int width, const QString& text)
{
    Control control;
    control.setFont(DialogWindow::DesignFont(10));
    control.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    control.resize(width, 18);
    control.setText(text);
    ASSERT_FALSE(control.Fits(text, DialogWindow::DesignFont(10))) << "drawn smaller to begin with";
    bool someFit = false;
    for (const int size : {7, 12, 10}) {
        SCOPED_TRACE(size);
        const QFont design = DialogWindow::DesignFont(size);
        // A font equal to the one drawn changes nothing, and Qt says nothing of it.
        ASSERT_LT(QFontInfo(control.font()).pixelSize(), 10) << "drawn smaller before the new font";
        ASSERT_NE(QFontInfo(control.font()).pixelSize(), size);
        control.setFont(design);
        const bool fits = control.Fits(text, design);
        someFit = someFit || fits;
        EXPECT_EQ(control.text(), text);
        EXPECT_EQ(QFontInfo(control.font()).pixelSize() == size, fits);
        EXPECT_LE(QFontInfo(control.font()).pixelSize(), std::max(size, LegibleFont::SmallestPixelSize));
        EXPECT_EQ(control.toolTip(), fits ? QString() : text);
        // Back to drawn smaller for the next font.
        control.setFont(DialogWindow::DesignFont(10));
    }
    EXPECT_TRUE(someFit) << "the text fits some new design";
}

TEST_F(FittingControlsTest, ANewFontWhileTheTextIsDrawnSmallerIsTheDesignItIsFittedTo)
{
    {
        SCOPED_TRACE("number field");
        ExpectFittedToEachNewDesign<DoubleTextField>(64, QStringLiteral("40000.0000"));
    }
    {
        SCOPED_TRACE("label");
        ExpectFittedToEachNewDesign<FittingLabel>(58, QStringLiteral("40000.0000"));
    }
}

}  // namespace
