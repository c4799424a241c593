#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The calculator's arithmetic as a function of values: what the main window's
// controls hold in, every text the calculation writes out. The fields round
// what they are given (a double field shows four decimals, an integer field
// whole digits), and each step of the calculation reads back what an earlier
// step wrote; Calculate applies that rounding at the very same places, so its
// texts are the ones the window has always shown, to the last digit.
namespace DoseCalculation {

inline constexpr int RowCount = 8;

// The inputs as the fields' value getters give them.
struct Inputs {
    // Row 0 is the independent drug; a row without a drug is not computed.
    std::array<bool, RowCount> HasDrug {};
    // The desired daily doses (mg); only the rows with a drug are read.
    std::array<double, RowCount> DesiredDose {};
    // Row 0's concentration (mg/ml).
    double Concentration = 0;
    // The rows the dependent drugs may use (the window's NumberOfSelectableDrugs):
    // rows 1 up to this one, excluded.
    std::int32_t SelectableRows = RowCount;
    std::int32_t ReservoirVolume = 0;
    std::int32_t PTMPercentDailyDose = 0;
    std::int32_t PTMLockoutHours = 0;
};

// A row's written texts; both empty when the row is not computed, and then
// its fields keep what they show.
struct RowFigures {
    bool Computed = false;
    // Rows 1 to 7; row 0's concentration is typed, never written.
    QString Concentration;
    QString ActualDailyDose;
};

// Every text the calculation writes, field by field.
struct Figures {
    // Four decimals, or the plain "0" when row 0 has no drug.
    QString Rate;
    std::array<RowFigures, RowCount> Rows;
    // False when no row has a drug: the refill fields keep what they show.
    bool RefillIntervalsComputed = false;
    // Whole days (WholeDays); "INF" or "NAN" for a quotient that is no number of days.
    QString RefillIntervalWithoutPTM;
    QString RefillIntervalWithPTM;
};

Figures Calculate(const Inputs& inputs);

// Whole days in a refill quotient, truncated, so never more days than the
// reservoir lasts; a quotient less than a billionth of a day below a whole
// number is that number, the rounding of the operations before it (40 / 0.32
// comes out 124.99999999999997). Saturates as ToInt32 does.
std::int32_t WholeDays(double days);

// A billionth of a day: far above the rounding of any quotient the fields can
// give, far below the shortest bolus lockout.
inline constexpr double WholeDayTolerance = 1e-9;

}  // namespace DoseCalculation
