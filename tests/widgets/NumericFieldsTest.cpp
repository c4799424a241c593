/*
 * Exercises the two number fields from both sides: setValue and setText as code calls them, and
 * key presses as a user makes them. The text is what links writing to reading, since value() is
 * always checked against what the field shows. Text set by code skips the rule for the first typed
 * character, so the reading tests can load strings such as "abc" that typing would refuse.
 */
#include "base/NumberText.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "support/AppFixture.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {

class NumericFieldsTest : public AppFixture {};

TEST_F(NumericFieldsTest, ADoubleFieldWritesFourDecimalsAndReadsTheLeadingNumber)
{
    const std::pair<double, const char*> written[] = {
        {12.5, "12.5000"}, {0.25, "0.2500"}, {0.0, "0.0000"}, {12345.6, "12345.6000"}, {1.23456, "1.2346"},
        {-3.5, "-3.5000"}, {0.0192, "0.0192"},
    };
    DoubleTextField field;
    for (const auto& [value, text] : written) {
        field.setValue(value);
        EXPECT_EQ(field.text(), QString::fromLatin1(text));
        // Both sides parse the same text, so exact comparison of doubles holds even for 1.23456,
        // which is written as 1.2346 and has lost its later digits.
        EXPECT_EQ(field.value(), NumberText::LeadingNumber(QString::fromLatin1(text)));
    }
    field.setValue(1.23456);
    EXPECT_EQ(field.value(), 1.2346) << "four decimals only";

    // Reading stops at the first character that cannot continue the number, so "7 mg" gives 7, and
    // a text with no leading number gives 0.
    const std::pair<const char*, double> read[] = {
        {"", 0.0}, {"abc", 0.0}, {"12.5", 12.5}, {".5", 0.5}, {"-2", -2.0}, {"7 mg", 7.0}, {"1e2", 100.0},
    };
    for (const auto& [text, value] : read) {
        field.setText(QString::fromLatin1(text));
        EXPECT_EQ(field.value(), value) << text;
        EXPECT_EQ(field.text(), QString::fromLatin1(text)) << "reading never changes the text";
    }
}

TEST_F(NumericFieldsTest, AnIntegerFieldWritesPlainDigitsAndTruncatesWhatItReads)
{
    IntegerTextField field;
    field.setValue(20);
    EXPECT_EQ(field.text(), u"20");
    field.setValue(-3);
    EXPECT_EQ(field.text(), u"-3");
    // The smallest value has no positive counterpart in 32 bits, so writing the sign and then the
    // negated digits would overflow.
    field.setValue(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(field.text(), u"-2147483648");

    // Fractions are cut toward zero, so -12.9 gives -12 and not -13, and values out of range stop
    // at the nearest limit.
    const std::pair<const char*, std::int32_t> read[] = {
        {"", 0}, {"abc", 0}, {"12.9", 12}, {"-12.9", -12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        {"40 ml", 40},
    };
    for (const auto& [text, value] : read) {
        field.setText(QString::fromLatin1(text));
        EXPECT_EQ(field.value(), value) << text;
    }
}

TEST_F(NumericFieldsTest, WritingAValueRaisesTheTextChangeButCodeIsNeverFiltered)
{
    DoubleTextField doubleField;
    IntegerTextField integerField;
    QSignalSpy doubleChanges(&doubleField, &QLineEdit::textChanged);
    QSignalSpy integerChanges(&integerField, &QLineEdit::textChanged);
    doubleField.setValue(2);
    integerField.setValue(2);
    EXPECT_EQ(doubleChanges.count(), 1);
    EXPECT_EQ(integerChanges.count(), 1);
    doubleField.setText(QStringLiteral("abc"));
    EXPECT_EQ(doubleField.text(), u"abc");
}

TEST_F(NumericFieldsTest, TypingMustBeginWithACharacterThatCanBeginANumber)
{
    // A refused first key holds back the digits after it: "x5" is not 5.
    const std::pair<const char*, const char*> typed[] = {
        {"a", ""}, {"x5", ""}, {"-", "-"}, {"+", "+"}, {".", "."}, {"5", "5"}, {"5a", "5a"}, {"12.5", "12.5"},
        {" 5", ""}, {"x-5", "-5"},
    };
    // Each case gets new fields, so a refused key in one cannot affect the next. In "x-5" the x is
    // refused but the minus can begin a number, so "-5" remains.
    for (const auto& [keys, shown] : typed) {
        DoubleTextField doubleField;
        IntegerTextField integerField;
        for (QLineEdit* field : {static_cast<QLineEdit*>(&doubleField), static_cast<QLineEdit*>(&integerField)}) {
            QTest::keyClicks(field, QString::fromLatin1(keys));
            EXPECT_EQ(field->text(), QString::fromLatin1(shown)) << keys;
        }
    }
    DoubleTextField field;
    QTest::keyClicks(&field, QStringLiteral("5"));
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Right);
    EXPECT_EQ(field.text(), u"5") << "moving the cursor keeps the typed number";
    // Left and Right have put the cursor back behind the 5, so Backspace has a digit to delete.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QString());
}

}  // namespace
