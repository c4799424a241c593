#include "widgets/FittingLabel.h"
#include "dialogs/DialogWindow.h"
#include "support/AppFixture.h"
#include "support/DrawnWhole.h"

#include <QFontInfo>
#include <memory>

namespace {

class FittingLabelTest : public AppFixture {
protected:
    // A label as the calculator makes its limits labels: a 9-pixel design
    // font, left aligned, 16 pixels high.
    static std::unique_ptr<FittingLabel> Make(int width, int height = 16, bool wrap = false)
    {
        auto label = std::make_unique<FittingLabel>();
        label->setFont(DialogWindow::DesignFont(9));
        label->setAlignment(wrap ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(wrap);
        label->resize(width, height);
        return label;
    }
    static int PixelSize(const QLabel& label) { return QFontInfo(label.font()).pixelSize(); }
};

// A label draws its whole text, at the design size when it fits and smaller,
// never below the smallest legible size, when it does not; its text stays
// what was set, and the tooltip gives it where it is drawn smaller.
TEST_F(FittingLabelTest, ATextWiderThanItsLabelIsDrawnWholeInASmallerFont)
{
    struct Case {
        const char* text;
        bool designSize;
    };
    const Case cases[] = {
        {"Info: ", true},
        {"Max=15.0 Starting=0.25", true},
        {"Max=0.0192 Starting=0.0012", true},
        {"Max=12.3456 Starting=10.1234", false},
        {"Max=9999.9999 Starting=9999.9999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = Make(140);
        const QString text = QString::fromUtf8(c.text);
        label->setText(text);
        EXPECT_EQ(label->text(), text);
        EXPECT_FALSE(label->Marked());
        EXPECT_EQ(label->DisplayedText(), text);
        ExpectDrawnWhole(label.get());
        EXPECT_EQ(PixelSize(*label) == 9, c.designSize);
        EXPECT_EQ(label->toolTip(), c.designSize ? QString() : text);
    }
}

TEST_F(FittingLabelTest, AShortTextReturnsToTheDesignFont)
{
    auto label = Make(140);
    label->setText(QStringLiteral("Max=9999.9999 Starting=9999.9999"));
    ASSERT_LT(PixelSize(*label), 9);
    label->setText(QStringLiteral("Info: "));
    EXPECT_EQ(PixelSize(*label), 9);
    EXPECT_TRUE(label->toolTip().isEmpty());
    // A wider label keeps the design size for the long text too.
    label->show();  // a hidden widget hears of its new size only when shown
    label->setText(QStringLiteral("Max=9999.9999 Starting=9999.9999"));
    label->resize(200, 16);
    EXPECT_EQ(PixelSize(*label), 9);
    ExpectDrawnWhole(label.get());
}

// A label told of its text and then shown at the size it had chooses its
// font once; again only when its room, its text or its design changes.
TEST_F(FittingLabelTest, ALabelFitsItsTextOnceForEachRoomAndText)
{
    auto label = Make(140);
    const int made = label->TimesFitted();  // its empty text, in its design
    const QString text = QStringLiteral("Max=12.3456 Starting=10.1234");
    label->setText(text);
    EXPECT_EQ(label->TimesFitted() - made, 1);
    label->show();  // its resize event comes now, for the size it had
    EXPECT_EQ(label->TimesFitted() - made, 1);
    EXPECT_FALSE(label->grab().isNull());
    label->setText(text);
    EXPECT_EQ(label->TimesFitted() - made, 1);
    ExpectDrawnWhole(label.get());

    label->resize(260, 16);
    EXPECT_EQ(label->TimesFitted() - made, 2);
    EXPECT_EQ(PixelSize(*label), 9) << "the wider room holds it as designed";
    label->resize(140, 16);
    EXPECT_EQ(label->TimesFitted() - made, 3);
    EXPECT_LT(PixelSize(*label), 9);
    label->setText(QStringLiteral("Info: "));
    EXPECT_EQ(label->TimesFitted() - made, 4);
    EXPECT_EQ(PixelSize(*label), 9);
    label->setFont(DialogWindow::DesignFont(12));
    EXPECT_EQ(label->TimesFitted() - made, 5) << "a new design";
    ExpectDrawnWhole(label.get());
}

// QLabel::setText is no virtual method: a text set through a QLabel pointer
// is fitted before the label paints it.
TEST_F(FittingLabelTest, ATextSetAsAnyLabelsIsFittedBeforeItIsDrawn)
{
    auto label = Make(140);
    label->show();
    QLabel* plain = label.get();
    plain->setText(QStringLiteral("Max=9999.9999 Starting=9999.9999"));
    EXPECT_FALSE(label->grab().isNull());
    ExpectDrawnWhole(label.get());
    EXPECT_EQ(label->toolTip(), plain->text());
}

// A word-wrapped text (the pump's description) fits its height as well.
TEST_F(FittingLabelTest, AWrappedTextFitsTheLabelsHeight)
{
    auto label = Make(265, 111, true);
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("Line %1: 1234.5678").arg(i);
    label->setText(lines.join(u'\n'));
    EXPECT_LT(PixelSize(*label), 9);
    EXPECT_FALSE(label->Marked());
    ExpectDrawnWhole(label.get());
    EXPECT_EQ(label->toolTip(), label->text());
}

// A text that does not fit even at the smallest legible size is drawn at that
// size as far as whole words go, then "…": never part of a figure. The
// tooltip gives it all.
TEST_F(FittingLabelTest, ATextTooLongForAnyLegibleSizeShowsWholeWordsOnly)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        auto label = wrap ? Make(265, 40, true) : Make(140);
        QStringList words;
        for (int i = 0; i < 60; ++i) words << QStringLiteral("%1.%2").arg(1000 + i).arg(1234 + i);
        const QString text = words.join(u' ');
        label->setText(text);
        ASSERT_TRUE(label->Marked());
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->toolTip(), text);
        EXPECT_EQ(PixelSize(*label), NumberTextField::SmallestLegiblePixelSize);
        const QString shown = label->DisplayedText();
        ASSERT_TRUE(shown.endsWith(QStringLiteral(" \u2026"))) << shown.toStdString();
        const QString whole = shown.chopped(2);
        EXPECT_TRUE(text.startsWith(whole + u' ')) << "whole words: " << whole.toStdString();
        EXPECT_FALSE(whole.isEmpty());
        EXPECT_TRUE(label->Fits(shown, label->font()));
        EXPECT_FALSE(label->grab().isNull());
    }
}

// A drug's or a pump's text is shown as written, never as markup.
TEST_F(FittingLabelTest, ATextIsShownAsWritten)
{
    auto label = Make(140);
    label->setText(QStringLiteral("<b>5</b> ml"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ExpectDrawnWhole(label.get());
}

}  // namespace
