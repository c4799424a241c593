#pragma once

#include <QString>
#include <QStringView>

// The units every caption, label and report names. A dose is per day, and
// every concentration, stored or computed, is in mg/ml.
namespace Units {

inline constexpr QStringView Milligrams = u"mg";
inline constexpr QStringView MilligramsPerDay = u"mg/d";
inline constexpr QStringView MilligramsPerDayInFull = u"mg/day";
inline constexpr QStringView MilligramsPerMillilitre = u"mg/ml";
inline constexpr QStringView Millilitres = u"ml";
inline constexpr QStringView MillilitresPerDay = u"ml/d";
inline constexpr QStringView Days = u"d";
inline constexpr QStringView Hours = u"hr";
inline constexpr QStringView Years = u"yrs";

// "Concentration (mg/ml)".
inline QString Caption(QStringView title, QStringView unit)
{
    return title.toString() + QStringLiteral(" (") + unit.toString() + u')';
}

// "Maximum Dose (mg/d): ", the caption of a labelled line.
inline QString Label(QStringView title, QStringView unit)
{
    return Caption(title, unit) + QStringLiteral(": ");
}

}  // namespace Units
