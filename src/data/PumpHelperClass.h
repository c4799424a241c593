#pragma once

#include "data/LibraryRecordHelperClass.h"

// Single pumps in and out of record files ("Pump").
class PumpHelperClass : public LibraryRecordHelperClass {
public:
    PumpHelperClass(UserMessages& messages, const AppEnvironment& environment);

    virtual QString ExportPump(CombinationWindow& window);
    virtual QString ImportPump(CombinationWindow& window);
    virtual QString ShareEmailPumpNOTUSED(CombinationWindow& window);

protected:
    // An imported pump is never the default: the library keeps exactly one.
    void PrepareImportedRow(DatabaseRecord& row) override;
    // Selects the new pump in the calculator.
    void ShowImported(CombinationWindow& window, const QString& id) override;
};
