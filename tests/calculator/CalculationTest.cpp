/*
 * Types drugs, doses and pump settings into the calculator window and compares the figures it then
 * shows. Row 0 sets the rate, its dose over its concentration; a later row with a drug gets its
 * concentration from its own dose over that rate, and the refill intervals are the reservoir over
 * the daily volume, without and with boluses. Tests go through ExpectCase, which checks a whole
 * tabled case, or through Example, around which they change something. The window keeps its state
 * between the steps of a test, so their order matters.
 */
#include "calculator/ArithmeticEdgeCases.h"
#include "calculator/CalculatorFixture.h"

#include "app/App.h"

#include <cstdint>
#include <limits>

namespace {

class CalculationTest : public CalculatorFixture {
protected:
    // Rows 0 and 1 with drugs, then the pump block and doses of an example.
    void Example(const char* dose0, const char* concentration0, const char* dose1)
    {
        // Choosing a drug can fill its row with the drug's own values, so both drugs are chosen
        // first and the typed numbers come last.
        Choose(0, QStringLiteral("Morphine"));
        Choose(1, QStringLiteral("Clonidine"));
        SetPumpBlock(20, 10, 4);
        Type(w->DesiredDoseTextField(0), QString::fromLatin1(dose0));
        Type(w->ConcentrationTextField(0), QString::fromLatin1(concentration0));
        Type(w->DesiredDoseTextField(1), QString::fromLatin1(dose1));
    }
    QString Rate() const { return w->RateTextField()->text(); }
    QString Actual(int row) const { return w->ActualDailyDoseTextField(row)->text(); }
    QString Concentration(int row) const { return w->ConcentrationTextField(row)->text(); }
    QString Without() const { return w->RefillIntervalWithoutPTM()->text(); }
    QString With() const { return w->RefillIntervalWithPTM()->text(); }
    // Types the case into rows 0 and 1 and the pump block, and reads its figures.
    void ExpectCase(const EdgeCase& c)
    {
        SCOPED_TRACE(c.what);
        Choose(0, QStringLiteral("Morphine"));
        Choose(1, QStringLiteral("Clonidine"));
        SetPumpBlock(c.reservoir, c.percent, c.lockout);
        Type(w->DesiredDoseTextField(0), QString::fromLatin1(c.dose0));
        Type(w->ConcentrationTextField(0), QString::fromLatin1(c.concentration0));
        Type(w->DesiredDoseTextField(1), QString::fromLatin1(c.dose1));
        // Texts are compared, not values: 0.5 in place of 0.5000 would fail, and INF and NAN are
        // expected like any other figure.
        EXPECT_EQ(Rate(), QString::fromLatin1(c.rate));
        EXPECT_EQ(Actual(0), QString::fromLatin1(c.actual0));
        EXPECT_EQ(Concentration(1), QString::fromLatin1(c.concentration1));
        EXPECT_EQ(Actual(1), QString::fromLatin1(c.actual1));
        EXPECT_EQ(Without(), QString::fromLatin1(c.without));
        EXPECT_EQ(With(), QString::fromLatin1(c.with));
    }
};

TEST_F(CalculationTest, WorkedExampleOne)
{
    // The rate is 1 / 2 = 0.5 ml a day, and six boluses of 10 % add 0.3, so 0.8 ml flows. Row 0
    // gives 0.8 × 2 = 1.6; row 1 needs 3 / 0.5 = 6 and gives 0.8 × 6 = 4.8. The reservoir lasts 20
    // / 0.5 = 40 or 20 / 0.8 = 25 days.
    ExpectCase(WorkedExampleOne());
}

TEST_F(CalculationTest, WorkedExampleTwoWorksWithTheFourDecimalsShown)
{
    ExpectCase(WorkedExampleTwo());
}

TEST_F(CalculationTest, NoIndependentDrugGivesRateZeroAndDividesByIt)
{
    Example("1", "2", "3");
    Choose(0, MainWindow::SelectDrugText());
    EXPECT_EQ(Rate(), u"0");
    EXPECT_FALSE(w->RateTextField()->isEnabled());
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Clonidine") << "the dependent drugs keep theirs";
    // The row-0 fields were cleared when the drug was taken away.
    EXPECT_EQ(Actual(0), u"0");
    // Row 1 still asks for a dose of 3, and 3 over a zero rate has no bound.
    EXPECT_EQ(Concentration(1), u"INF");
    // The reservoir over a zero rate is no number of days, and says so.
    EXPECT_EQ(Without(), u"INF");
    EXPECT_EQ(With(), u"INF");
    // What a save reads back is the saturated value it always was.
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->value(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(CalculationTest, WithNoDrugAnywhereTheRefillIntervalsKeepTheirValues)
{
    Example("1", "2", "3");
    // Row 1 goes first: with row 0 taken away while row 1 still had its drug, both intervals would
    // turn to INF, as in the test above, and 40 and 25 would be lost.
    Choose(1, MainWindow::SelectDrugText());
    Choose(0, MainWindow::SelectDrugText());
    EXPECT_EQ(Rate(), u"0");
    EXPECT_EQ(Without(), u"40");
    EXPECT_EQ(With(), u"25");
}

TEST_F(CalculationTest, ARowWithoutADrugIsSkippedAndTheRowsAfterItComputed)
{
    Example("1", "2", "3");
    Choose(3, QStringLiteral("Fentanyl"));
    Type(w->DesiredDoseTextField(3), QStringLiteral("0.5"));
    EXPECT_EQ(Concentration(2), u"0");
    EXPECT_EQ(Actual(2), u"0");
    // Row 3 works from the same rate as row 1: 0.5 / 0.5 = 1, and 0.8 ml a day of that gives 0.8.
    EXPECT_EQ(Concentration(3), u"1.0000");
    EXPECT_EQ(Actual(3), u"0.8000");
}

TEST_F(CalculationTest, EdgeCasesOfTheArithmetic)
{
    // All cases run in one window, each typed over the figures of the one before.
    for (const EdgeCase& c : TypedEdgeCases()) ExpectCase(c);
}

TEST_F(CalculationTest, APercentTypedAbove100Becomes100)
{
    Example("1", "2", "3");
    Type(w->PTMPercentDailyDose(), QStringLiteral("150"));
    EXPECT_EQ(w->PTMPercentDailyDose()->text(), u"100");
    // 0.5 + 0.5 × 1 × 24 × 6 / 24 = 3.5 ml a day.
    EXPECT_EQ(With(), u"5");
    EXPECT_EQ(Actual(0), u"7.0000");
}

TEST_F(CalculationTest, PTMSettingsCountAlsoWhenThePumpHasNoBolusDevice)
{
    AddPump(QStringLiteral("Acme"), QStringLiteral("Flow"), QStringLiteral("F1"), false, 1.0, 20);
    w->SetPumpPopupMenu(false, QString());
    PopupMenu* pumps = w->PumpPopupMenu();
    pumps->SetListIndex(pumps->findText(QStringLiteral("Acme Flow (F1)")));
    EXPECT_FALSE(w->PTMGroupBox()->isEnabled());
    EXPECT_FALSE(w->PTMLockoutHours()->isEnabled());
    Example("1", "2", "3");
    EXPECT_EQ(With(), u"25");
}

TEST_F(CalculationTest, SuppressedCalculationsChangeNoField)
{
    Example("1", "2", "3");
    w->SuppressCalculations = true;
    w->ReservoirVolume()->setText(QStringLiteral("40"));
    // Even the direct call must do nothing while the flag is set; once it is cleared, the same
    // call gives 40 / 0.5 = 80.
    w->CalculateDrugValues();
    EXPECT_EQ(Without(), u"40");
    w->SuppressCalculations = false;
    w->CalculateDrugValues();
    EXPECT_EQ(Without(), u"80");
}

TEST_F(CalculationTest, WritingAComputedFieldNeverStartsASecondCalculation)
{
    Example("1", "2", "3");
    // A result field's change reaches no calculation: what it shows stays.
    w->ConcentrationTextField(1)->setText(QStringLiteral("99"));
    // Each text written differs from the computed one (6.0000, 0.5000, 25), so a calculation
    // started by any of them would show.
    w->RateTextField()->setText(QStringLiteral("7"));
    w->RefillIntervalWithPTM()->setText(QStringLiteral("1"));
    EXPECT_EQ(Concentration(1), u"99");
    EXPECT_EQ(Actual(1), u"4.8000");
    EXPECT_EQ(With(), u"1");
}

}  // namespace
