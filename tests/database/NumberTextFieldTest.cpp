#include "database/DoubleTextField.h"
#include "database/IntegerTextField.h"
#include "dialogs/DialogWindow.h"
#include "support/AppFixture.h"
#include "support/DrawnWhole.h"

#include <QFontMetricsF>
#include <memory>

namespace {

class NumberTextFieldTest : public AppFixture {
protected:
    // A field as the calculator makes it: a 10-pixel design font, right
    // aligned, 18 pixels high.
    template <class Field>
    std::unique_ptr<Field> Make(int width, const QString& marker = {})
    {
        auto field = std::make_unique<Field>();
        field->setFont(DialogWindow::DesignFont(10));
        field->setAlignment(Qt::AlignRight);
        field->resize(width, 18);
        if (!marker.isEmpty()) field->SetOverflowMarker(marker);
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
        {60, "9999999.0000", false},
        {30, "13333", false},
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

// Where even the smallest legible size is too large, a field with a marker
// draws the marker, never the tail of the number; the text and its value are
// untouched.
TEST_F(NumberTextFieldTest, AFieldWithAMarkerShowsItInsteadOfAnIllegibleNumber)
{
    struct Case {
        std::int32_t value;
        bool marked;
    };
    const Case cases[] = {{0, false}, {40, false}, {999, false}, {1234567, true}, {2147483647, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto field = Make<IntegerTextField>(30, QStringLiteral(">999"));
        field->setValue(c.value);
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->DisplayedText(), c.marked ? QStringLiteral(">999") : field->text());
        ExpectDrawnWhole(field.get());
        if (c.marked) {
            EXPECT_EQ(field->toolTip(), field->text());
        } else {
            EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
        }
    }
    // Painting the marker works in a real paint pass.
    auto field = Make<IntegerTextField>(30, QStringLiteral(">999"));
    field->setValue(2147483647);
    EXPECT_FALSE(field->grab().isNull());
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
