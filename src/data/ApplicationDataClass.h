/*
 * Gives the program's bookkeeping file its own names for the loading, reading and writing done by
 * SettingsFileClass, and overrides the hooks that differ for this file.
 */
#pragma once

#include "data/SettingsFileClass.h"

// The program's own bookkeeping, kept in "Tavrin AppData.txt".
class ApplicationDataClass : public SettingsFileClass {
public:
    using SettingsFileClass::SettingsFileClass;

    bool GetAppData() { return Load(); }
    bool GetAppDataBoolean(const QString& key) const { return GetBoolean(key); }
    void GetDefaultAppData() { Defaults(); }
    bool OpenAppData(const QString& path) { return Open(path); }
    void WriteAppData() { Write(); }
    SettingsDictionary CopyAppData() const { return Copy(); }
    QString GetAppDataString(const QString& key) const { return GetString(key); }
    std::int32_t GetAppDataInteger(const QString& key) const { return GetInteger(key); }
    double GetAppDataDouble(const QString& key) const { return GetDouble(key); }

    // Returned by value, like CopyAppData: changing the result does not change the settings.
    // Changes go through SetValue and are written out with WriteAppData.
    SettingsDictionary AppData() const { return Copy(); }

protected:
    QString FileName() const override;
    SettingsDictionary DefaultEntries() const override;
    QString WriteErrorMessage() const override;
    QString NoFileItemMessage() const override;
    void ShowFileMessage(const QString& message) const override;
};
