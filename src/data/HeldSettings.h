#pragma once

#include <memory>

class ApplicationDataClass;
class ConfigurationClass;

// The settings files as the program now holds them.
class HeldSettings {
public:
    virtual ~HeldSettings() = default;

    // The configuration as now held; null while there is none. A caller
    // keeps its own hold for as long as it reads it.
    virtual std::shared_ptr<ConfigurationClass> ConfigurationSettings() const = 0;
    // Throws std::logic_error while there is none.
    virtual ApplicationDataClass& ApplicationSettings() const = 0;

protected:
    HeldSettings() = default;
    HeldSettings(const HeldSettings&) = default;
    HeldSettings& operator=(const HeldSettings&) = default;
};
