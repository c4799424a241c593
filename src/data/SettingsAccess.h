#pragma once

#include <memory>

class ApplicationDataClass;
class PreferenceClass;

// The settings files as the application holds them now; each null while
// start-up has not read it or after the end has released it.
class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;
    virtual std::shared_ptr<PreferenceClass> PreferenceSettings() const = 0;
    virtual std::shared_ptr<ApplicationDataClass> ApplicationDataIfRead() const = 0;

protected:
    SettingsAccess() = default;
    SettingsAccess(const SettingsAccess&) = default;
    SettingsAccess& operator=(const SettingsAccess&) = default;
};
