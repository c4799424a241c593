/*
 * Supplies the parts of the settings file that are particular to the preferences: its name, asked
 * of the data locations at each call, the entries it starts with, and how a file error is worded
 * and shown to the user.
 */
#include "data/PreferenceClass.h"

#include "data/DataLocations.h"
#include "data/UserMessages.h"

QString PreferenceClass::FileName() const
{
    return Places().PreferenceName();
}

SettingsDictionary PreferenceClass::DefaultEntries() const
{
    // Every value is text, the flag included: "True" is a string, not a boolean.
    return {
        {QStringLiteral("FormatVersion"), QStringLiteral("1.0")},
        {QStringLiteral("AutoCheckUpdateOnLaunch"), QStringLiteral("True")},
        {QStringLiteral("ProviderName"), QStringLiteral("")},
        {QStringLiteral("ProviderID"), QStringLiteral("")},
        {QStringLiteral("Region"), QStringLiteral("United States")},
    };
}

QString PreferenceClass::WriteErrorMessage() const
{
    return QStringLiteral("Error with writing preference file");
}

QString PreferenceClass::NoFileItemMessage() const
{
    return QStringLiteral("Error with writing preference file");
}

void PreferenceClass::ShowFileMessage(const QString& message) const
{
    Messages().ShowSheetMessage(message);
}
