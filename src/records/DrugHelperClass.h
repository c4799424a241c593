/*
 * Gives the shared record-file code its drug-specific entry points; they are virtual, so a
 * subclass can replace each step, while ShowImported overrides a base hook.
 */
#pragma once

#include "records/LibraryRecordHelperClass.h"

// Single drugs in and out of record files ("Drug").
class DrugHelperClass : public LibraryRecordHelperClass {
public:
    DrugHelperClass(UserMessages& messages, const AppEnvironment& environment);

    virtual QString ExportDrug(MainWindow& window);
    virtual QString ImportDrug(MainWindow& window);
    virtual QString ShareEmailDrugNOTUSED(MainWindow& window);

protected:
    void ShowImported(MainWindow& window, const QString& id) override;
};
