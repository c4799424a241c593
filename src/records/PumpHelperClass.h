#pragma once

#include "records/LibraryRecordHelperClass.h"

// Single pumps in and out of record files ("Pump").
class PumpHelperClass : public LibraryRecordHelperClass {
public:
    PumpHelperClass(UserMessages& messages, const AppEnvironment& environment);

    virtual QString ExportPump(MainWindow& window);
    virtual QString ImportPump(MainWindow& window);
    virtual QString ShareEmailPumpNOTUSED(MainWindow& window);

protected:
    // An imported pump is never the default: the library keeps exactly one.
    void PrepareImportedRow(DatabaseRecord& row) override;
    // Selects the new pump in the calculator.
    void ShowImported(MainWindow& window, const QString& id) override;
};
