#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class ApplicationDataClass;
class Clock;
class ConfigurationClass;
class DatabaseHelperClass;
class FileChooser;
class HashHelperClass;
class WaitIndicator;

// Where the program keeps its files, who it is, and the services the
// database, record, settings and server helpers use. The application object implements it and
// answers from its current state, so a replaced clock or helper is seen at
// once.
class AppEnvironment {
public:
    virtual ~AppEnvironment() = default;

    // The per-user data folder.
    virtual QString DataFolder() const = 0;
    // The database file's name within the data folder.
    virtual QString DatabaseName() const = 0;
    // The settings files' names within the data folder.
    virtual QString PreferenceName() const = 0;
    virtual QString ConfigurationName() const = 0;
    virtual QString ApplicationDataName() const = 0;
    // The hardware address every record identifier is seeded with; empty
    // when the computer has none.
    virtual QString HardwareAddress() const = 0;
    // The IPv4 address of the same interface; empty when there is none.
    virtual QString NetworkAddress() const = 0;
    virtual ::Clock& Clock() const = 0;
    virtual FileChooser& Files() const = 0;
    // Shows that a command of the user's waits (the product server's answer).
    virtual const WaitIndicator& Waits() const = 0;
    // Throw std::logic_error while there is none.
    virtual DatabaseHelperClass& Database() const = 0;
    virtual HashHelperClass& Hashes() const = 0;
    // The configuration as now held; null while there is none. A caller
    // keeps its own hold for as long as it reads it.
    virtual std::shared_ptr<ConfigurationClass> ConfigurationSettings() const = 0;
    // Throws std::logic_error while there is none.
    virtual ApplicationDataClass& ApplicationSettings() const = 0;
    // The line terminator of the texts the program writes.
    virtual QString LineEnd() const = 0;
    // How many identifiers a new row may try; 0 or less sets no limit.
    virtual std::int32_t UniqueKeyAttempts() const = 0;

protected:
    AppEnvironment() = default;
    AppEnvironment(const AppEnvironment&) = default;
    AppEnvironment& operator=(const AppEnvironment&) = default;
};
