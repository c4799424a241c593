#pragma once

#include <QString>
#include <cstdint>

class Clock;
class DatabaseHelperClass;
class FileChooser;
class HashHelperClass;

// Where the program keeps its files, who it is, and the services the
// database and record layers use. The application object implements it and
// answers from its current state, so a replaced clock or helper is seen at
// once.
class AppEnvironment {
public:
    virtual ~AppEnvironment() = default;

    // The per-user data folder.
    virtual QString DataFolder() const = 0;
    // The database file's name within the data folder.
    virtual QString DatabaseName() const = 0;
    // The hardware address every record identifier is seeded with; empty
    // when the computer has none.
    virtual QString HardwareAddress() const = 0;
    virtual ::Clock& Clock() const = 0;
    virtual FileChooser& Files() const = 0;
    // Throw std::logic_error while there is none.
    virtual DatabaseHelperClass& Database() const = 0;
    virtual HashHelperClass& Hashes() const = 0;
    // How many identifiers a new row may try; 0 or less sets no limit.
    virtual std::int32_t UniqueKeyAttempts() const = 0;

protected:
    AppEnvironment() = default;
    AppEnvironment(const AppEnvironment&) = default;
    AppEnvironment& operator=(const AppEnvironment&) = default;
};
