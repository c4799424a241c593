#include "calculator/DoseCalculation.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace DoseCalculation {

namespace {

// What a double field shows for a value, and what it then reads back.
QString FieldText(double value)
{
    return NumberText::Format(value, NumberText::FourDecimals);
}

double ReadBack(const QString& text)
{
    return NumberText::LeadingNumber(text);
}

// A bolus adds P percent of the desired daily dose 24 / L times a day.
double ActualDailyDose(double rate, double concentration, double dose, double percent, double lockout)
{
    const double a = rate * concentration;
    const double b = percent / 100;
    const double c = dose * b;
    const double d = 24 / lockout;
    const double e = c * d;
    return a + e;
}

// The reservoir over the daily volume with every bolus taken. The factor 24
// and the division by 24 cancel in exact arithmetic; both are done, in order.
double RefillIntervalWithBoluses(double volume, double rate, double percent, double lockout)
{
    const double b = percent / 100;
    const double f = rate * b;
    const double g = f * 24;
    const double d = 24 / lockout;
    const double h = g * d;
    const double k = h / 24;
    const double m = rate + k;
    return volume / m;
}

// A quotient that is no number of days (a zero rate) says so, as the number
// fields do, instead of showing the 32-bit limit.
QString RefillIntervalText(double days)
{
    if (std::isfinite(days)) return NumberText::FromInteger(std::int64_t(WholeDays(days)));
    return NumberText::FromDouble(days);
}

}  // namespace

std::int32_t WholeDays(double days)
{
    const double above = std::ceil(days);
    if (above - days < WholeDayTolerance) return ToInt32(above);
    return ToInt32(days);
}

Figures Calculate(const Inputs& inputs)
{
    Figures figures;
    const double percent = inputs.PTMPercentDailyDose;
    const double lockout = inputs.PTMLockoutHours;

    // Every later step works with the rate as its field shows it; without an
    // independent drug that is the plain "0".
    figures.Rate = inputs.HasDrug[0] ? FieldText(inputs.DesiredDose[0] / inputs.Concentration) : QStringLiteral("0");
    const double rate = ReadBack(figures.Rate);
    if (inputs.HasDrug[0]) {
        figures.Rows[0].Computed = true;
        figures.Rows[0].ActualDailyDose =
            FieldText(ActualDailyDose(rate, inputs.Concentration, inputs.DesiredDose[0], percent, lockout));
    }

    const int lastRow = std::min<std::int32_t>(inputs.SelectableRows, RowCount);
    for (int row = 1; row < lastRow; ++row) {
        if (!inputs.HasDrug[row]) continue;
        RowFigures& figure = figures.Rows[row];
        const double dose = inputs.DesiredDose[row];
        figure.Computed = true;
        figure.Concentration = FieldText(dose / rate);
        const double concentration = ReadBack(figure.Concentration);
        figure.ActualDailyDose = FieldText(ActualDailyDose(rate, concentration, dose, percent, lockout));
    }

    if (std::none_of(inputs.HasDrug.begin(), inputs.HasDrug.end(), [](bool has) { return has; })) return figures;
    const double volume = inputs.ReservoirVolume;
    figures.RefillIntervalsComputed = true;
    figures.RefillIntervalWithoutPTM = RefillIntervalText(volume / rate);
    figures.RefillIntervalWithPTM = RefillIntervalText(RefillIntervalWithBoluses(volume, rate, percent, lockout));
    return figures;
}

}  // namespace DoseCalculation
