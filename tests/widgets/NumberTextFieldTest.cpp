#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "widgets/TextWidthCache.h"
#include "dialogs/DialogWindow.h"
#include "support/AppFixture.h"
#include "support/DrawnWhole.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <memory>
#include <vector>

namespace {

class NumberTextFieldTest : public AppFixture {
protected:
    // A field as the calculator makes it: a 10-pixel design font, right
    // aligned, 18 pixels high.
    template <class Field>
    std::unique_ptr<Field> Make(int width)
    {
        auto field = std::make_unique<Field>();
        field->setFont(DialogWindow::DesignFont(10));
        field->setAlignment(Qt::AlignRight);
        field->resize(width, 18);
        return field;
    }
};

// A number field draws its whole text, at the design size when it fits and
// smaller when it does not; the text, which the calculation reads back, is
// the number either way.
TEST_F(NumberTextFieldTest, ANumberWiderThanItsFieldIsDrawnWholeInASmallerFont)
{
    struct Case {
        int width;
        const char* text;
        bool designSize;
    };
    const Case cases[] = {
        {60, "0", true},
        {60, "0.2500", true},
        {60, "12.5000", true},
        {60, "INF", true},
        {60, "40000.0000", false},
        {60, "99999.0000", false},
        {30, "133", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto field = Make<DoubleTextField>(c.width);
        const QString text = QString::fromLatin1(c.text);
        field->setText(text);
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(field->DisplayedText(), text) << "never a marker where the number is read back";
        ExpectDrawnWhole(field.get());
        EXPECT_EQ(field->font().pixelSize() == 10, c.designSize);
        EXPECT_EQ(field->toolTip(), c.designSize ? QString() : text) << "the exact value where it is drawn smaller";
        EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    }
}

TEST_F(NumberTextFieldTest, AShortTextReturnsToTheDesignFont)
{
    auto field = Make<DoubleTextField>(60);
    field->setValue(40000.0);
    ASSERT_LT(field->font().pixelSize(), 10);
    field->setValue(0.25);
    EXPECT_EQ(field->text(), u"0.2500");
    EXPECT_EQ(field->font().pixelSize(), 10);
    EXPECT_TRUE(field->toolTip().isEmpty());
    // A font the program sets becomes the new design size.
    field->setFont(DialogWindow::DesignFont(12));
    field->setValue(40000.0);
    ExpectDrawnWhole(field.get());
    field->setValue(1.0);
    EXPECT_EQ(field->font().pixelSize(), 12);
}

// Where even the smallest legible size is too large, a field draws a marker,
// never the tail of the number nor anything below that size; the text and its
// value are untouched.
TEST_F(NumberTextFieldTest, AFieldShowsAMarkerInsteadOfAnIllegibleNumber)
{
    struct Case {
        std::int32_t value;
        bool marked;
    };
    const Case cases[] = {{0, false}, {40, false}, {999, false}, {1234567, true}, {2147483647, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto field = Make<IntegerTextField>(30);
        field->setValue(c.value);
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->Marked(), c.marked);
        if (c.marked) {
            ExpectTrueMarker(field->DisplayedText(), field->text());
            EXPECT_EQ(field->toolTip(), field->text());
        } else {
            EXPECT_EQ(field->DisplayedText(), field->text());
        }
        ExpectDrawnWhole(field.get());
        EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    }
    // Painting the marker works in a real paint pass.
    auto field = Make<IntegerTextField>(30);
    field->setValue(2147483647);
    EXPECT_FALSE(field->grab().isNull());
}

// The marker is chosen for the figure and the field: as many nines as fit,
// all of them fewer than its digits, so it is never more than the figure.
TEST_F(NumberTextFieldTest, AMarkerIsTrueOfItsFigure)
{
    struct Case {
        int width;
        const char* text;
    };
    const Case cases[] = {
        {60, "99999999.0000"}, {60, "9999999.0000"}, {60, "10000000.0000"}, {60, "12345678901234.5000"},
        {60, "-12345678.0000"}, {30, "13333"}, {30, "1000"}, {41, "1234567"}, {41, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto field = Make<DoubleTextField>(c.width);
        field->setReadOnly(true);
        const QString text = QString::fromLatin1(c.text);
        field->setText(text);
        EXPECT_EQ(field->text(), text) << "the number the calculation reads back";
        ASSERT_TRUE(field->Marked());
        ExpectTrueMarker(field->DisplayedText(), text);
        ExpectDrawnWhole(field.get());
        EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
        EXPECT_EQ(field->toolTip(), text);
        // One nine more would be still true but does not fit: the marker
        // says as much as the field can.
        const QString digits = text.section(u'.', 0, 0).remove(u'-');
        const QString marker = field->DisplayedText();
        QFont smallest = field->font();
        smallest.setPixelSize(NumberTextField::SmallestLegiblePixelSize);
        if (marker.count(u'9') < digits.size() - 1) {
            EXPECT_FALSE(field->Fits(marker + u'9', smallest)) << marker.toStdString();
        }
    }
}

// While the user types a long number the field shows what is typed, at the
// smallest legible size; the marker comes back when the field is left.
TEST_F(NumberTextFieldTest, AFieldBeingTypedIntoShowsTheTypedText)
{
    QWidget window;
    auto* field = new DoubleTextField(&window);
    auto* other = new QLineEdit(&window);
    field->setFont(DialogWindow::DesignFont(10));
    field->setGeometry(0, 0, 30, 18);
    other->setGeometry(0, 30, 60, 18);
    window.show();
    field->setText(QStringLiteral("13333"));
    ASSERT_TRUE(field->Marked());
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->Marked());
    EXPECT_EQ(field->DisplayedText(), u"13333");
    EXPECT_EQ(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(field->Marked());
    ExpectTrueMarker(field->DisplayedText(), field->text());
}

// A window's score of fields in one design font measure each character they
// show once between them, not once for every field.
TEST_F(NumberTextFieldTest, FieldsOfOneDesignMeasureEachCharacterOnceBetweenThem)
{
    // A design no other test uses, so nothing is measured before.
    QFont design = DialogWindow::DesignFont(10);
    design.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    const std::shared_ptr<TextWidthCache> shared = TextWidthCache::Shared(design);
    ASSERT_EQ(shared->AdvancesMeasured(), 0);
    std::vector<std::unique_ptr<DoubleTextField>> fields;
    for (int i = 0; i < 30; ++i) {
        auto field = Make<DoubleTextField>(80);
        field->setFont(design);
        field->setText(QStringLiteral("%1.2500").arg(i * 37));
        ExpectDrawnWhole(field.get());
        EXPECT_EQ(field->font().pixelSize(), 10);
        fields.push_back(std::move(field));
    }
    EXPECT_EQ(shared->AdvancesMeasured(), 11) << "the ten digits and the point";
}

// The room is the field's own: a wider field keeps the design size longer.
TEST_F(NumberTextFieldTest, TheRoomFollowsTheFieldsWidth)
{
    auto field = Make<DoubleTextField>(60);
    field->show();  // a hidden widget hears of its new size only when shown
    field->setValue(40000.0);
    ASSERT_LT(field->font().pixelSize(), 10);
    field->resize(120, 18);
    EXPECT_EQ(field->font().pixelSize(), 10);
    ExpectDrawnWhole(field.get());
}

}  // namespace
