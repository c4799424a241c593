#pragma once

#include <cstdint>

class DatabaseHelperClass;
class FileChooser;
class HashHelperClass;

// What the record helpers work with: the database, the identifiers' hashes
// and the chooser of record files.
class RecordServices {
public:
    virtual ~RecordServices() = default;

    // Throws std::logic_error while there is none.
    virtual DatabaseHelperClass& Database() const = 0;
    virtual HashHelperClass& Hashes() const = 0;
    virtual FileChooser& Files() const = 0;
    // How many identifiers a new row may try; 0 or less sets no limit.
    virtual std::int32_t UniqueKeyAttempts() const = 0;

protected:
    RecordServices() = default;
    RecordServices(const RecordServices&) = default;
    RecordServices& operator=(const RecordServices&) = default;
};
