#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The four tables of the database file. Nothing else defines a table.
namespace DatabaseSchema {

QString AdminParametersStatement();
QString DrugsStatement();
QString MedicationCombinationsStatement();
QString PumpsStatement();

// The 61 columns of a medication combination with their declared types:
// DateTime, the identifier, Name, Info, then slot 0 (the independent drug,
// the only one with a concentration) and slots 1 to 7.
QList<QPair<QString, QString>> MedicationCombinationColumns();

inline constexpr int DrugSlotCount = 8;

}  // namespace DatabaseSchema
