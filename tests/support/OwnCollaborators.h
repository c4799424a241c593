#pragma once

#include "app/AppEnvironment.h"
#include "app/UserMessages.h"
#include "support/FakeClock.h"
#include "support/FakeFileChooser.h"

#include <QStringList>
#include <memory>
#include <stdexcept>

class ApplicationDataClass;
class ConfigurationClass;

// Messages a helper was handed, recorded as "kind: text" in the order told.
class RecordedUserMessages : public UserMessages {
public:
    QStringList Told;

    void ShowMessage(const QString& message) override { Told.append(QStringLiteral("message: ") + message); }
    void ShowSheetMessage(const QString& message) override { Told.append(QStringLiteral("sheet: ") + message); }
    void ShowAlert(const QString& message) override { Told.append(QStringLiteral("alert: ") + message); }
    void ShowSheetMessageOverWindow(const QString& message) override
    {
        Told.append(QStringLiteral("sheet over window: ") + message);
    }
    void FatalErrorShutDown(const QString& message, const QString&) override
    {
        Told.append(QStringLiteral("fatal: ") + message);
    }
    bool GetAcceptCancelSheetMessage(const QString& message, const QString&, const QString&) override
    {
        Told.append(QStringLiteral("question: ") + message);
        return false;
    }
    bool GetAcceptCancelSheetMessage(const QString& message) override { return GetAcceptCancelSheetMessage(message, {}, {}); }
    bool GetDoubleConfirm(const QString& message, const QString&, const QString&) override
    {
        return GetAcceptCancelSheetMessage(message, {}, {});
    }
    NameInfoAnswer AskNameAndInfo(const QString&, const QString&, const QString&) override { return {}; }
    PickAnswer AskToPick(const QString&, const RecordsByID&, const QString&) override { return {}; }
    // As the application: ending once a fatal message was told.
    bool IsShuttingDown() const override { return !Of("fatal").isEmpty(); }

    // The texts told in one way ("message", "sheet", "fatal", ...), in order.
    QStringList Of(const char* kind) const
    {
        const QString prefix = QString::fromLatin1(kind) + QStringLiteral(": ");
        QStringList texts;
        for (const QString& told : Told)
            if (told.startsWith(prefix)) texts.append(told.mid(prefix.size()));
        return texts;
    }
};

// An environment of the test's own, apart from whatever the application
// object holds; every answer is read from its members at the moment it is
// asked for.
class OwnAppEnvironment : public AppEnvironment {
public:
    QString Folder;
    QString Prefs = QStringLiteral("Own Prefs.txt");
    QString Configs = QStringLiteral("Own Configs.txt");
    QString AppData = QStringLiteral("Own AppData.txt");
    QString MAC = QStringLiteral("0A:1B:2C:3D:4E:5F");
    QString IP = QStringLiteral("192.0.2.1");
    std::shared_ptr<ConfigurationClass> Configurations;
    ApplicationDataClass* ApplicationData = nullptr;
    HashHelperClass* Hash = nullptr;
    mutable FakeClock Time;
    mutable FakeFileChooser Chooser;

    QString DataFolder() const override { return Folder; }
    QString DatabaseName() const override { return QStringLiteral("Own Database.rsd"); }
    QString PreferenceName() const override { return Prefs; }
    QString ConfigurationName() const override { return Configs; }
    QString ApplicationDataName() const override { return AppData; }
    QString HardwareAddress() const override { return MAC; }
    QString NetworkAddress() const override { return IP; }
    ::Clock& Clock() const override { return Time; }
    FileChooser& Files() const override { return Chooser; }
    DatabaseHelperClass& Database() const override { throw std::logic_error("no database here"); }
    HashHelperClass& Hashes() const override
    {
        if (!Hash) throw std::logic_error("no hashes here");
        return *Hash;
    }
    std::int32_t UniqueKeyAttempts() const override { return 0; }
    QString LineEnd() const override { return QStringLiteral("\n"); }
    std::shared_ptr<ConfigurationClass> ConfigurationSettings() const override { return Configurations; }
    ApplicationDataClass& ApplicationSettings() const override
    {
        if (!ApplicationData) throw std::logic_error("no application data here");
        return *ApplicationData;
    }
};
