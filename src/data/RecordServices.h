#pragma once

#include <cstdint>

class DatabaseHelperClass;
class DrugNameRule;
class FileChooser;
class HashHelperClass;

// What the record helpers work with: the database, the identifiers' hashes,
// the chooser of record files and the rule for drug names.
class RecordServices {
public:
    virtual ~RecordServices() = default;

    // Throws std::logic_error while there is none.
    virtual DatabaseHelperClass& Database() const = 0;
    virtual HashHelperClass& Hashes() const = 0;
    virtual FileChooser& Files() const = 0;
    // The drug library's rule for names it takes.
    virtual const DrugNameRule& DrugNames() const = 0;
    // How many identifiers a new row may try; 0 or less sets no limit.
    virtual std::int32_t UniqueKeyAttempts() const = 0;

protected:
    RecordServices() = default;
    RecordServices(const RecordServices&) = default;
    RecordServices& operator=(const RecordServices&) = default;
};
