#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "support/DrawnWhole.h"

#include <QFontInfo>

namespace {

// What the calculator shows a person: a digit before every point, and never
// part of a number.
class DisplayTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        w->show();  // the fields fit their texts to the sizes they are shown at
    }
    QList<NumberTextField*> NumberFields() const { return w->findChildren<NumberTextField*>(); }
};

TEST_F(DisplayTest, NumbersBelowOneAboveOneAndZeroHaveADigitBeforeThePoint)
{
    Choose(0, QStringLiteral("Ziconitide"));
    Choose(1, QStringLiteral("Clonidine"));
    Type(w->DesiredDoseTextField(1), QStringLiteral("0.25"));
    SetPumpBlock(20, 10, 4);
    const std::pair<QString, QString> shown[] = {
        {w->ConcentrationTextField(0)->text(), QStringLiteral("0.1000")},
        {w->DesiredDoseTextField(0)->text(), QStringLiteral("0.0012")},
        {w->RateTextField()->text(), QStringLiteral("0.0120")},
        {w->ConcentrationTextField(1)->text(), QStringLiteral("20.8333")},
        {w->DesiredDoseInfoLabel(0)->text(), QStringLiteral("Max=0.0192 Starting=0.0012")},
        {w->DesiredDoseInfoLabel(1)->text(), QStringLiteral("Max=0.3 Starting=0.05")},
        {w->ConcentrationInfoLabel()->text(), QStringLiteral("Max=0.1")},
    };
    for (const auto& [text, expected] : shown) EXPECT_EQ(text, expected);
    Choose(1, MainWindow::SelectDrugText());
    EXPECT_EQ(w->ActualDailyDoseTextField(1)->text(), u"0");

    const QString pump = AddPump(QStringLiteral("Acme"), QStringLiteral("Slow"), QStringLiteral("S1"), true, 0.048, 20);
    w->SetPumpPopupMenu(false, pump);
    EXPECT_TRUE(w->PumpInfoLabel()->text().contains(u"\nInfusion Rate (ml/d): 0.048\n")) << w->PumpInfoLabel()->text().toStdString();
}

// Sufentanil 0.015 mg/day at 5 mg/ml in a 40 ml pump lasts 13333 days, more
// than the refill fields show at their size.
TEST_F(DisplayTest, ALongRefillIntervalIsShownWholeOrMarkedNeverCut)
{
    Choose(0, QStringLiteral("Sufentanil"));
    Type(w->ConcentrationTextField(0), QStringLiteral("5"));
    SetPumpBlock(40, 10, 4);
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"13333");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->value(), 13333) << "what a save reads is the number";
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), u"8333");
    // The refill fields are given no font of their own: they are designed
    // in their group's, and set one only to draw smaller.
    const QFont design = w->RefillIntervalWithoutPTM()->parentWidget()->font();
    const int designSize = QFontInfo(design).pixelSize();
    ASSERT_FALSE(w->RefillIntervalWithoutPTM()->Fits(QStringLiteral("13333"), design))
        << "13333 does not fit at the design size of " << designSize << " px";
    for (IntegerTextField* field : {w->RefillIntervalWithoutPTM(), w->RefillIntervalWithPTM()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_EQ(field->parentWidget()->font(), design);
        ExpectDrawnWhole(field);
        const QString shown = field->DisplayedText();
        EXPECT_TRUE(shown == field->text() || shown == u">999") << shown.toStdString();
        // The exact days wherever they are drawn smaller than designed or
        // marked, and no tip where they are drawn as designed.
        const int size = QFontInfo(field->font()).pixelSize();
        EXPECT_LE(size, designSize);
        const bool told = size < designSize || field->Marked();
        EXPECT_EQ(told, !field->Fits(field->text(), design)) << "told exactly where it does not fit as designed";
        EXPECT_EQ(field->toolTip(), told ? field->text() : QString()) << size << " px of " << designSize;
    }
}

// Taking the independent drug away leaves a zero rate: the reservoir over it
// is no number of days, and the fields say so rather than show the tail of
// the 32-bit limit.
TEST_F(DisplayTest, AZeroRateShowsINFInBothRefillFields)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    SetPumpBlock(20, 10, 4);
    Choose(0, MainWindow::SelectDrugText());
    for (IntegerTextField* field : {w->RefillIntervalWithoutPTM(), w->RefillIntervalWithPTM()}) {
        EXPECT_EQ(field->text(), u"INF");
        EXPECT_EQ(field->DisplayedText(), u"INF");
        ExpectDrawnWhole(field);
    }
}

TEST_F(DisplayTest, EveryComputedFieldIsDrawnWholeWhateverItsValue)
{
    // A rate of 0.0001 ml/d makes a dependent concentration of 40000 mg/ml.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("0.001"));
    Choose(1, QStringLiteral("Clonidine"));
    Type(w->DesiredDoseTextField(1), QStringLiteral("4"));
    SetPumpBlock(9999, 100, 1);
    ASSERT_EQ(w->RateTextField()->text(), u"0.0001");
    EXPECT_EQ(w->ConcentrationTextField(1)->text(), u"40000.0000");
    EXPECT_EQ(w->ConcentrationTextField(1)->value(), 40000.0);
    for (NumberTextField* field : NumberFields()) ExpectDrawnWhole(field);
    for (auto* field : {w->RateTextField(), w->ConcentrationTextField(1), w->ActualDailyDoseTextField(1)})
        EXPECT_EQ(field->DisplayedText(), field->text()) << "a value read back is drawn as itself";
}

}  // namespace
