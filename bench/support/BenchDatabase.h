#pragma once

#include "base/DatabaseRecord.h"

#include <QString>

class App;
class DatabaseHelperClass;

// The databases the benchmarks run over, each in a folder of its own.

// Points the application at the folder, made if missing, and opens the
// database there: a new one holds the shipped library.
DatabaseHelperClass& OpenDatabaseIn(App& app, const QString& folder);

// A row's identifier, as long as the program's own.
QString RowIdentifier(int n);

// What tells one benchmark's drugs from another's; every one is
// commercially available.
struct BenchDrug {
    QString name;
    QString info;
    double maximumDose = 0;
    double startingDose = 0;
    double maximumConcentration = 0;
};
// The drug's row, identified by n.
DatabaseRecord DrugRow(int n, const BenchDrug& drug);

// The nth drug of a library as a pharmacy keeps one: drug, salt, qualifier,
// strength in mg/ml, mcg/ml or micrograms/ml, and container, no two alike;
// its doses drawn from a few dozen.
BenchDrug LibraryDrug(int n);
