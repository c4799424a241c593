#pragma once

#include <QString>

// Where the program keeps its files: the per-user data folder and the names
// of the database and settings files within it.
class DataLocations {
public:
    virtual ~DataLocations() = default;

    virtual QString DataFolder() const = 0;
    virtual QString DatabaseName() const = 0;
    virtual QString PreferenceName() const = 0;
    virtual QString ConfigurationName() const = 0;
    virtual QString ApplicationDataName() const = 0;

protected:
    DataLocations() = default;
    DataLocations(const DataLocations&) = default;
    DataLocations& operator=(const DataLocations&) = default;
};
