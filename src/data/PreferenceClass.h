/*
 * Puts preference-named methods over the inherited settings-file operations. The public ones only
 * forward and the class adds no field, so whatever is loaded, read or written is the base's state.
 * What sets preferences apart comes in through the protected overrides.
 */
#pragma once

#include "data/SettingsFileClass.h"

// The user's preferences, kept in "Tavrin Prefs.txt".
class PreferenceClass : public SettingsFileClass {
public:
    using SettingsFileClass::SettingsFileClass;

    // Passes on the result of Load unchanged; a caller that ignores it cannot tell how the load
    // went.
    bool GetPreferences() { return Load(); }
    bool GetPrefBoolean(const QString& key) const { return GetBoolean(key); }
    void GetDefaultPrefs() { Defaults(); }
    bool OpenPreferences(const QString& path) { return Open(path); }
    void WritePreferences() { Write(); }
    SettingsDictionary CopyPreferences() const { return Copy(); }
    QString GetPrefString(const QString& key) const { return GetString(key); }
    std::int32_t GetPrefInteger(const QString& key) const { return GetInteger(key); }

    SettingsDictionary prefs() const { return Copy(); }

protected:
    QString FileName() const override;
    SettingsDictionary DefaultEntries() const override;
    QString WriteErrorMessage() const override;
    QString NoFileItemMessage() const override;
    void ShowFileMessage(const QString& message) const override;
};
