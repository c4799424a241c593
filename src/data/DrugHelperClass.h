#pragma once

#include "data/LibraryRecordHelperClass.h"

// Single drugs in and out of record files ("Drug").
class DrugHelperClass : public LibraryRecordHelperClass {
public:
    DrugHelperClass(UserMessages& messages, const AppEnvironment& environment);

    virtual QString ExportDrug(CombinationWindow& window);
    virtual QString ImportDrug(CombinationWindow& window);
    virtual QString ShareEmailDrugNOTUSED(CombinationWindow& window);

protected:
    // A name the drug library cannot show apart from the names it holds,
    // or one it already holds (a file imported twice), is refused.
    QString ImportRefusal(const RecordDictionary& record) override;
    void ShowImported(CombinationWindow& window, const QString& id) override;
};
