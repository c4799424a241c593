/*
 * Supplies what the shared settings code asks of a derived class: the file's name, the entries of
 * a default configuration, the error texts and the way a message is shown.
 */
#include "data/ConfigurationClass.h"

#include "data/DataLocations.h"
#include "data/UserMessages.h"

QString ConfigurationClass::FileName() const
{
    return Places().ConfigurationName();
}

SettingsDictionary ConfigurationClass::DefaultEntries() const
{
    // Each value is text, the port and timeout included; a caller that wants a number asks through
    // GetConfigInteger.
    return {
        {QStringLiteral("FormatVersion"), QStringLiteral("1.0")},
        {QStringLiteral("WebAddress"), QStringLiteral("www.kelvane.com")},
        {QStringLiteral("ProductServerAddress"), QStringLiteral("products.kelvane.com")},
        {QStringLiteral("ProductServerPort"), QStringLiteral("7000")},
        {QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("30")},
    };
}

QString ConfigurationClass::WriteErrorMessage() const
{
    return QStringLiteral("Error with writing configuration file");
}

QString ConfigurationClass::NoFileItemMessage() const
{
    return QStringLiteral("Error with writing configuration file");
}

void ConfigurationClass::ShowFileMessage(const QString& message) const
{
    Messages().ShowSheetMessage(message);
}
