#include "calculator/DoseCalculation.h"

#include "base/NumberText.h"
#include "calculator/ArithmeticEdgeCases.h"
#include "calculator/CalculatorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using DoseCalculation::Calculate;
using DoseCalculation::Figures;
using DoseCalculation::Inputs;

// A number as its field reads it.
double Read(const char* text)
{
    return NumberText::LeadingNumber(QString::fromLatin1(text));
}

// Rows 0 and 1 with drugs, the pump block of the worked examples.
Inputs Example(const char* dose0, const char* concentration0, const char* dose1, int reservoir = 20, int percent = 10,
               int lockout = 4)
{
    Inputs inputs;
    inputs.HasDrug[0] = inputs.HasDrug[1] = true;
    inputs.DesiredDose[0] = Read(dose0);
    inputs.Concentration = Read(concentration0);
    inputs.DesiredDose[1] = Read(dose1);
    inputs.ReservoirVolume = reservoir;
    inputs.PTMPercentDailyDose = percent;
    inputs.PTMLockoutHours = lockout;
    return inputs;
}

// The case's figures, computed from its values.
void ExpectCase(const EdgeCase& c)
{
    SCOPED_TRACE(c.what);
    const Figures f = Calculate(Example(c.dose0, c.concentration0, c.dose1, c.reservoir, c.percent, c.lockout));
    EXPECT_EQ(f.Rate, QString::fromLatin1(c.rate));
    EXPECT_EQ(f.Rows[0].ActualDailyDose, QString::fromLatin1(c.actual0));
    EXPECT_EQ(f.Rows[1].Concentration, QString::fromLatin1(c.concentration1));
    EXPECT_EQ(f.Rows[1].ActualDailyDose, QString::fromLatin1(c.actual1));
    EXPECT_EQ(f.RefillIntervalWithoutPTM, QString::fromLatin1(c.without));
    EXPECT_EQ(f.RefillIntervalWithPTM, QString::fromLatin1(c.with));
}

TEST(DoseCalculation, WorkedExampleOne)
{
    ExpectCase(WorkedExampleOne());
    EXPECT_TRUE(Calculate(Example("1", "2", "3")).RefillIntervalsComputed);
}

TEST(DoseCalculation, WorkedExampleTwoWorksWithTheFourDecimalsShown)
{
    ExpectCase(WorkedExampleTwo());
}

TEST(DoseCalculation, ADependentConcentrationIsUsedAsShown)
{
    // 1 / 3 is shown 0.3333; the dose by infusion is 3 × 0.3333, not 1.
    const Figures f = Calculate(Example("3", "1", "1", 20, 0, 4));
    EXPECT_EQ(f.Rows[1].Concentration, u"0.3333");
    EXPECT_EQ(f.Rows[1].ActualDailyDose, u"0.9999");
}

TEST(DoseCalculation, NoIndependentDrugGivesRateZeroAndDividesByIt)
{
    Inputs inputs = Example("1", "2", "3");
    inputs.HasDrug[0] = false;
    const Figures f = Calculate(inputs);
    EXPECT_EQ(f.Rate, u"0") << "the plain text, not four decimals";
    EXPECT_FALSE(f.Rows[0].Computed);
    EXPECT_TRUE(f.Rows[0].ActualDailyDose.isEmpty()) << "row 0 keeps what it shows";
    EXPECT_EQ(f.Rows[1].Concentration, u"INF");
    EXPECT_EQ(f.Rows[1].ActualDailyDose, u"NAN");
    EXPECT_EQ(f.RefillIntervalWithoutPTM, u"INF");
    EXPECT_EQ(f.RefillIntervalWithPTM, u"INF");
}

TEST(DoseCalculation, WithNoDrugAnywhereOnlyTheRateIsWritten)
{
    Inputs inputs = Example("1", "2", "3");
    inputs.HasDrug = {};
    const Figures f = Calculate(inputs);
    EXPECT_EQ(f.Rate, u"0");
    for (const DoseCalculation::RowFigures& row : f.Rows) EXPECT_FALSE(row.Computed);
    EXPECT_FALSE(f.RefillIntervalsComputed);
    EXPECT_TRUE(f.RefillIntervalWithoutPTM.isEmpty());
    EXPECT_TRUE(f.RefillIntervalWithPTM.isEmpty());
}

TEST(DoseCalculation, ARowWithoutADrugIsSkippedAndTheRowsAfterItComputed)
{
    Inputs inputs = Example("1", "2", "3");
    inputs.DesiredDose[2] = 7;  // no drug: never read
    inputs.HasDrug[3] = true;
    inputs.DesiredDose[3] = Read("0.5");
    const Figures f = Calculate(inputs);
    EXPECT_FALSE(f.Rows[2].Computed);
    EXPECT_TRUE(f.Rows[2].Concentration.isEmpty());
    EXPECT_TRUE(f.Rows[2].ActualDailyDose.isEmpty());
    EXPECT_TRUE(f.Rows[3].Computed);
    EXPECT_EQ(f.Rows[3].Concentration, u"1.0000");
    EXPECT_EQ(f.Rows[3].ActualDailyDose, u"0.8000");
    EXPECT_TRUE(f.Rows[0].Concentration.isEmpty()) << "row 0's concentration is typed, never written";
}

TEST(DoseCalculation, BeforeTheDrugPopupsAreFilledNoDependentRowIsComputed)
{
    Inputs inputs = Example("1", "2", "3");
    inputs.SelectableRows = 0;
    const Figures f = Calculate(inputs);
    EXPECT_EQ(f.Rate, u"0.5000");
    EXPECT_TRUE(f.Rows[0].Computed);
    EXPECT_FALSE(f.Rows[1].Computed);
    // A drug in any row still gives refill intervals, from the rate alone.
    EXPECT_EQ(f.RefillIntervalWithoutPTM, u"40");
    EXPECT_EQ(f.RefillIntervalWithPTM, u"25");
}

// The window's table of edge cases, and a few the window's fields cannot reach
// by typing but a loaded record can.
TEST(DoseCalculation, EdgeCasesOfTheArithmetic)
{
    QList<EdgeCase> cases = TypedEdgeCases();
    cases += {
        {"percent 100, as a typed 150 becomes", 20, 100, 4, "1", "2", "3", "0.5000", "7.0000", "6.0000", "21.0000", "40",
         "5"},
        {"zero and zero: undefined from the start", 20, 10, 4, "0", "0", "3", "NAN", "NAN", "NAN", "NAN", "NAN", "NAN"},
        {"a reservoir of no volume", 0, 10, 4, "1", "2", "3", "0.5000", "1.6000", "6.0000", "4.8000", "0", "0"},
        {"more days than 32 bits hold: the limit", 2147483647, 0, 4, "0.0001", "1", "0", "0.0001", "0.0001", "0.0000",
         "0.0000", "2147483647", "2147483647"},
        {"a negative rate from a loaded record", 20, 10, 4, "-1", "1", "3", "-1.0000", "-1.6000", "-3.0000", "4.8000",
         "-20", "-12"},
        {"a negative rate that rounds to zero is zero", 20, 10, 4, "-0.00001", "1", "3", "0.0000", "0.0000", "INF", "NAN",
         "INF", "INF"},
    };
    for (const EdgeCase& c : cases) ExpectCase(c);
}

// Truncated, so never more days than the reservoir lasts, but a quotient a
// rounding short of a whole number is that number.
TEST(DoseCalculation, WholeDaysTruncatesAllButARoundingShortOfAWholeNumber)
{
    // The Clonidine case's daily volume with boluses, in the calculation's order.
    const double below125 = 40 / (0.2 + 0.2 * (10 / 100.0) * 24 * (24 / 4.0) / 24);
    ASSERT_LT(below125, 125.0);
    const struct {
        double days;
        std::int32_t whole;
    } cases[] = {
        {below125, 125},
        {std::nextafter(125.0, 0.0), 125},
        {125 - 0.9e-9, 125},
        {125 - 1.1e-9, 124},
        {124.9999, 124},
        {124.5, 124},
        {125.0, 125},
        {std::nextafter(125.0, 200.0), 125},
        {125 + 0.9e-9, 125},
        {125.9999999, 125},
        {0.0, 0},
        {1e-10, 0},
        {1 - 1e-10, 1},
        {-0.5, 0},
        {-125 + 1e-10, -124},
        {2147483646.9999999, 2147483647},
        {3e9, 2147483647},
        {-3e9, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DoseCalculation::WholeDays(c.days), c.whole) << c.days;
}

// The window and the function agree text for text: the window reads its
// fields, hands them over and writes back exactly what it is given, in every
// row, and leaves alone what the function does not compute.
class DoseCalculationWindowTest : public CalculatorFixture {
protected:
    std::mt19937 random {20260514};

    int Below(int bound) { return int(random() % std::uint32_t(bound)); }
    // What a user or a loaded record may leave in a number field.
    QString AnyNumberText()
    {
        switch (Below(14)) {
        case 0: return QStringLiteral("0");
        case 1: return QString();
        case 2: return QStringLiteral("0.%1").arg(Below(10000), 4, 10, QLatin1Char('0'));
        case 3: return QStringLiteral("0.000%1").arg(Below(10));
        case 4: return QStringLiteral("9999.9999");
        case 5: return QString::number(Below(10000));
        case 6: return QStringLiteral("%1.%2").arg(Below(100)).arg(Below(100));
        case 7: return QStringLiteral("-%1").arg(Below(50));
        case 8: return QStringLiteral("%1e%2").arg(1 + Below(9)).arg(Below(7) - 3);
        // A record's text counts by its leading number.
        case 9: return QStringLiteral("%1.5 mg").arg(Below(100));
        case 10: return QStringLiteral("none");
        default: return QStringLiteral("%1.%2").arg(Below(10000)).arg(Below(10000), 4, 10, QLatin1Char('0'));
        }
    }
    QStringList ResultTexts() const
    {
        QStringList texts {w->RateTextField()->text(), w->RefillIntervalWithoutPTM()->text(),
                           w->RefillIntervalWithPTM()->text()};
        for (int row = 0; row < 8; ++row)
            texts << w->ConcentrationTextField(row)->text() << w->ActualDailyDoseTextField(row)->text();
        return texts;
    }
    // The window's result texts where the figures say what to write, else the ones given.
    QStringList Expected(const Figures& f, const QStringList& kept) const
    {
        QStringList texts {f.Rate, f.RefillIntervalsComputed ? f.RefillIntervalWithoutPTM : kept[1],
                           f.RefillIntervalsComputed ? f.RefillIntervalWithPTM : kept[2]};
        for (int row = 0; row < 8; ++row) {
            const DoseCalculation::RowFigures& r = f.Rows[row];
            texts << (r.Computed && row != 0 ? r.Concentration : kept[3 + 2 * row])
                  << (r.Computed ? r.ActualDailyDose : kept[4 + 2 * row]);
        }
        return texts;
    }
};

TEST_F(DoseCalculationWindowTest, TheWindowShowsTheFunctionsFiguresTextForText)
{
    const QString drugs[] = {QStringLiteral("Morphine"),   QStringLiteral("Clonidine"),  QStringLiteral("Bupivacaine"),
                             QStringLiteral("Fentanyl"),   QStringLiteral("Sufentanil"), QStringLiteral("Hydromorphone"),
                             QStringLiteral("Ziconitide"), QStringLiteral("Clonidine")};
    const QString sentinel = QStringLiteral("not written");
    int computedRows = 0, withoutIndependent = 0, withoutAny = 0, nonFinite = 0;
    for (int sample = 0; sample < 2000; ++sample) {
        SCOPED_TRACE(sample);
        Inputs inputs;
        inputs.SelectableRows = w->NumberOfSelectableDrugs;
        // The drugs change now and then (a choice reads the library); a
        // dependent drug is chosen only while row 0 has one.
        if (sample % 25 == 0) {
            const bool none = Below(6) == 0;
            Choose(0, drugs[0]);
            for (int row = 1; row < 8; ++row)
                Choose(row, none || Below(3) == 0 ? MainWindow::SelectDrugText() : drugs[row]);
            Choose(0, none || Below(5) == 0 ? MainWindow::SelectDrugText() : drugs[0]);
        }
        for (int row = 0; row < 8; ++row) inputs.HasDrug[row] = w->RowHasDrug(row);
        const QString reservoir = Below(20) == 0 ? QString() : QString::number(Below(10000));
        const QString percent = QString::number(Below(8) == 0 ? 0 : Below(151));
        const QString lockout = QString::number(Below(8) == 0 ? 0 : Below(49));
        Type(w->ReservoirVolume(), reservoir);
        Type(w->PTMPercentDailyDose(), percent);
        Type(w->PTMLockoutHours(), lockout);
        inputs.ReservoirVolume = ToInt32(NumberText::LeadingNumber(reservoir));
        // The percent field takes no more than 100.
        inputs.PTMPercentDailyDose = std::min(ToInt32(NumberText::LeadingNumber(percent)), 100);
        inputs.PTMLockoutHours = ToInt32(NumberText::LeadingNumber(lockout));
        const QString concentration = AnyNumberText();
        Type(w->ConcentrationTextField(0), concentration);
        inputs.Concentration = NumberText::LeadingNumber(concentration);
        for (int row = 0; row < 8; ++row) {
            if (!inputs.HasDrug[row]) continue;
            const QString dose = AnyNumberText();
            Type(w->DesiredDoseTextField(row), dose);
            inputs.DesiredDose[row] = NumberText::LeadingNumber(dose);
        }
        const Figures f = Calculate(inputs);

        // After the last keystroke the window shows the figures.
        const QStringList shown = ResultTexts();
        ASSERT_EQ(shown, Expected(f, shown));

        // And writes nothing else: what it does not compute keeps any text.
        for (QLineEdit* field : std::initializer_list<QLineEdit*> {w->RateTextField(), w->RefillIntervalWithoutPTM(),
                                                                    w->RefillIntervalWithPTM()})
            field->setText(sentinel);
        for (int row = 1; row < 8; ++row) w->ConcentrationTextField(row)->setText(sentinel);
        for (int row = 0; row < 8; ++row) w->ActualDailyDoseTextField(row)->setText(sentinel);
        const QStringList before = ResultTexts();
        w->CalculateDrugValues();
        ASSERT_EQ(ResultTexts(), Expected(f, before));

        for (const DoseCalculation::RowFigures& r : f.Rows) computedRows += r.Computed;
        withoutIndependent += !inputs.HasDrug[0];
        withoutAny += !f.RefillIntervalsComputed;
        nonFinite += f.RefillIntervalWithoutPTM == u"INF" || f.RefillIntervalWithPTM == u"NAN";
    }
    // The sample reaches every road through the calculation.
    EXPECT_GT(computedRows, 5000);
    EXPECT_GT(withoutIndependent, 200);
    EXPECT_GT(withoutAny, 100);
    EXPECT_GT(nonFinite, 200);
}

}  // namespace
