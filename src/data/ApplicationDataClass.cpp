/*
 * Supplies what the shared settings-file code asks of this kind of file: its name, its starting
 * entries, and how its errors are worded and shown.
 */
#include "data/ApplicationDataClass.h"

#include "data/DataLocations.h"
#include "data/UserMessages.h"

#include "ReferenceDocuments.h"

QString ApplicationDataClass::FileName() const
{
    return Places().ApplicationDataName();
}

SettingsDictionary ApplicationDataClass::DefaultEntries() const
{
    // Values are kept as text, numbers and booleans included. "p5" is the agreement checksum that
    // the agreement check compares with the server's, so a server still offering that agreement
    // causes no download.
    return {
        {QStringLiteral("FormatVersion"), QStringLiteral("1.0")},
        {QStringLiteral("NumberAttemptsToGetUniqueKey"), QStringLiteral("1000")},
        {QStringLiteral("ErrorReportEmailAddress"), QStringLiteral("errors@kelvane.com")},
        {QStringLiteral("InfoEmailAddress"), QStringLiteral("info@kelvane.com")},
        {QStringLiteral("ReferenceVersion"), QStringLiteral("0")},
        {QStringLiteral("AcceptedEULA"), QStringLiteral("false")},
        {QStringLiteral("p5"), QString::fromLatin1(CarriedAgreementChecksum)},
    };
}

QString ApplicationDataClass::WriteErrorMessage() const
{
    return QStringLiteral("Error with writing application data file");
}

QString ApplicationDataClass::NoFileItemMessage() const
{
    return QStringLiteral("Error with writing application data");
}

void ApplicationDataClass::ShowFileMessage(const QString& message) const
{
    Messages().ShowMessage(message);
}
