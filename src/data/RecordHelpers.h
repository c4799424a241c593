#pragma once

#include <memory>

class DatabaseHelperClass;
class DrugHelperClass;
class MedicationCombinationHelperClass;
class PumpHelperClass;

// The database and the record helpers, as the application holds them now.
class RecordHelpers {
public:
    virtual ~RecordHelpers() = default;

    // Null while start-up has not made it or after the end has released it.
    virtual std::shared_ptr<DatabaseHelperClass> DatabaseHelperIfMade() const = 0;
    // Throw std::logic_error while there is none.
    virtual DatabaseHelperClass& Database() const = 0;
    virtual MedicationCombinationHelperClass& Combinations() const = 0;
    virtual DrugHelperClass& Drugs() const = 0;
    virtual PumpHelperClass& Pumps() const = 0;

protected:
    RecordHelpers() = default;
    RecordHelpers(const RecordHelpers&) = default;
    RecordHelpers& operator=(const RecordHelpers&) = default;
};
