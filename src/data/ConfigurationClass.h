/*
 * Puts configuration names on the shared settings file class and overrides the hooks that tell it
 * which file, defaults and messages to use. Each public method passes straight to its base
 * counterpart, so what happens on a missing key or a failed write is decided in SettingsFileClass.
 */
#pragma once

#include "data/SettingsFileClass.h"

// The program's configuration, kept in "Tavrin Configs.txt".
class ConfigurationClass : public SettingsFileClass {
public:
    using SettingsFileClass::SettingsFileClass;

    bool GetConfigurations() { return Load(); }
    bool GetConfigBoolean(const QString& key) const { return GetBoolean(key); }
    void GetDefaultConfigs() { Defaults(); }
    bool OpenConfigurations(const QString& path) { return Open(path); }
    void WriteConfigurations() { Write(); }
    SettingsDictionary CopyConfigurations() const { return Copy(); }
    QString GetConfigString(const QString& key) const { return GetString(key); }
    std::int32_t GetConfigInteger(const QString& key) const { return GetInteger(key); }
    double GetConfigDouble(const QString& key) const { return GetDouble(key); }

    // Gives the same result as CopyConfigurations.
    SettingsDictionary configs() const { return Copy(); }

protected:
    QString FileName() const override;
    SettingsDictionary DefaultEntries() const override;
    QString WriteErrorMessage() const override;
    QString NoFileItemMessage() const override;
    void ShowFileMessage(const QString& message) const override;
};
