/*
 * Test doubles for the interfaces a helper works through: the test hands them over, runs the
 * helper and reads what was asked of it. The recorders append to public lists, which have no lock,
 * while the wait counters are atomic. Questions get a fixed answer or one the test sets. The
 * environment holds its clock, file chooser, waits and name rule as members and gives out
 * references to them, so it must outlive whatever uses it. What it cannot supply by reference it
 * answers with an exception.
 */
#pragma once

#include "data/AppEnvironment.h"
#include "data/DrugNameRule.h"
#include "data/ControlBinding.h"
#include "data/DatabaseReports.h"
#include "data/ReferenceWindows.h"
#include "data/UserMessages.h"
#include "data/WaitIndicator.h"
#include "support/FakeClock.h"
#include "support/FakeFileChooser.h"

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>
#include <stdexcept>

class ApplicationDataClass;
class ConfigurationClass;

// Messages and reports a helper was handed, recorded as "kind: text" in the
// order told; a report is recorded as the application tells it.
class RecordedUserMessages : public UserMessages, public DatabaseReports {
public:
    QStringList Told;

    void ShowMessage(const QString& message) override { Told.append(QStringLiteral("message: ") + message); }
    void ShowSheetMessage(const QString& message) override { Told.append(QStringLiteral("sheet: ") + message); }
    void ShowAlert(const QString& message) override { Told.append(QStringLiteral("alert: ") + message); }
    void ShowSheetMessageOverWindow(const QString& message) override
    {
        Told.append(QStringLiteral("sheet over window: ") + message);
    }
    void FatalDatabaseError(const QString& message) override { Told.append(QStringLiteral("fatal: ") + message); }
    // Recorded as a plain message, so Of("message") returns notices and messages together.
    void DatabaseNotice(const QString& message) override { ShowMessage(message); }
    // As the application: not once the program is ending after a fatal message.
    void DatabaseRebuilt(const QString& message) override
    {
        // After "fatal: x" a rebuilt report adds nothing to the list; before it, the report is
        // recorded as a sheet over the window.
        if (Of("fatal").isEmpty()) ShowSheetMessageOverWindow(message);
    }
    // The question is recorded and declined; the button captions are dropped. The other
    // confirmations end here, so their questions read alike.
    bool GetAcceptCancelSheetMessage(const QString& message, const QString&, const QString&) override
    {
        Told.append(QStringLiteral("question: ") + message);
        return false;
    }
    bool GetAcceptCancelSheetMessage(const QString& message) override { return GetAcceptCancelSheetMessage(message, {}, {}); }
    bool GetDoubleConfirm(const QString& message, const QString&, const QString&) override
    {
        // Asks once: a double confirmation leaves one entry, not two.
        return GetAcceptCancelSheetMessage(message, {}, {});
    }
    // These two give back empty answers and leave no entry in the list.
    NameInfoAnswer AskNameAndInfo(const QString&, const QString&, const QString&) override { return {}; }
    PickAnswer AskToPick(const QString&, const RecordsByID&, const QString&) override { return {}; }
    // The texts told in one way ("message", "sheet", "fatal", ...), in order.
    QStringList Of(const char* kind) const
    {
        // The colon belongs to the prefix: without it "sheet" would also match "sheet over window:
        // b". With it, just entries such as "sheet: a" match, and "a" is returned.
        const QString prefix = QString::fromLatin1(kind) + QStringLiteral(": ");
        QStringList texts;
        for (const QString& told : Told)
            if (told.startsWith(prefix)) texts.append(told.mid(prefix.size()));
        return texts;
    }
};

// Counts the waits shown, and those still shown (read from any thread).
class RecordedWaits : public WaitIndicator {
public:
    // Mutable because showing a wait is a const operation. This one only rises; the other falls
    // again as holds go.
    mutable std::atomic<int> Shown = 0;
    mutable std::atomic<int> Showing = 0;

    std::unique_ptr<Hold> ShowWait() const override
    {
        ++Shown;
        // The hold keeps a reference to the counter, so it must not outlive this object. After two
        // waits with one hold dropped, Shown is 2 and Showing is 1.
        return std::make_unique<Counted>(Showing);
    }

private:
    class Counted : public Hold {
    public:
        explicit Counted(std::atomic<int>& showing) : showing_(showing) { ++showing_; }
        // Counting down in the destructor covers a hold dropped by an exception as well.
        ~Counted() override { --showing_; }

    private:
        std::atomic<int>& showing_;
    };
};

// The record binding's operations a helper handed on, recorded as
// "operation: window's name" in order; a record update gives back the except list.
class RecordedControlBinding : public ControlBinding {
public:
    QStringList Calls;

    bool ControlIsIn(const QString& name, const QStringList& names) override
    {
        // The one entry that carries a control's name instead of a window's. The answer is a real
        // lookup, exact in case.
        Calls.append(QStringLiteral("ControlIsIn: ") + name);
        return names.contains(name);
    }
    // The flag and the list of exceptions are not recorded, here and in the next operation.
    void EnableEditControls(QWidget* window, bool, const QStringList&) override { Record("EnableEditControls", window); }
    void KeyControlsLock(QWidget* window, bool, const QStringList&) override { Record("KeyControlsLock", window); }
    void ClearEditControls(QWidget* window) override { Record("ClearEditControls", window); }
    void PopulateControls(QWidget* window, RecordPtr&, const RecordsByID&, const QString&) override
    {
        Record("PopulateControls", window);
    }
    RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr&, const QStringList& except) override
    {
        Record("UpdateRecordDictionary", window);
        RecordDictionary values;
        // Shows the test which exceptions reached the update: a list of "A" and "B" gives two
        // values, both true. The record itself is left as it was.
        for (const QString& name : except) values.SetValue(name, true);
        return values;
    }

private:
    void Record(const char* operation, QWidget* window)
    {
        // A null window is recorded with an empty name, as "ClearEditControls: ".
        Calls.append(QString::fromLatin1(operation) + QStringLiteral(": ") + (window ? window->objectName() : QString()));
    }
};

// The documents a helper asked to show, as "title" or "accept: message",
// answering each agreement with Accepts.
class RecordedReferenceWindows : public ReferenceWindows {
public:
    // The three lists grow together, so the same index in each belongs to the same document.
    QStringList Shown;
    QStringList Texts;
    QStringList Folders;
    bool Accepts = false;

    void ShowDocument(const QString& html, const QString& title, const QString& folder) override
    {
        Shown.append(title);
        Texts.append(html);
        Folders.append(folder);
    }
    bool AcceptAgreement(const QString& message, const QString& html, const QString& folder) override
    {
        // Recorded before the answer, so a declined agreement is listed too.
        Shown.append(QStringLiteral("accept: ") + message);
        Texts.append(html);
        Folders.append(folder);
        return Accepts;
    }
};

// A rule for drug names that takes every name.
class TakesEveryName : public DrugNameRule {
public:
    // An empty refusal means that the name is taken.
    QString Refusal(const QString&, const QStringList&) const override { return {}; }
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
    // May be null, and is handed out as it is; the application data below throws instead.
    std::shared_ptr<ConfigurationClass> Configurations;
    // Not owned: the test keeps this object and the hash helper alive while the environment is in
    // use.
    ApplicationDataClass* ApplicationData = nullptr;
    HashHelperClass* Hash = nullptr;
    // Mutable because the const accessors give out references through which the caller may change
    // the clock and the chooser.
    mutable FakeClock Time;
    mutable FakeFileChooser Chooser;
    RecordedWaits Wait;
    TakesEveryName Names;

    QString DataFolder() const override { return Folder; }
    QString DatabaseName() const override { return QStringLiteral("Own Database.rsd"); }
    QString PreferenceName() const override { return Prefs; }
    QString ConfigurationName() const override { return Configs; }
    QString ApplicationDataName() const override { return AppData; }
    QString HardwareAddress() const override { return MAC; }
    QString NetworkAddress() const override { return IP; }
    ::Clock& Clock() const override { return Time; }
    FileChooser& Files() const override { return Chooser; }
    const DrugNameRule& DrugNames() const override { return Names; }
    const WaitIndicator& Waits() const override { return Wait; }
    // A helper that reaches for the database is stopped with an exception, as a reference cannot
    // say that there is none.
    DatabaseHelperClass& Database() const override { throw std::logic_error("no database here"); }
    HashHelperClass& Hashes() const override
    {
        // Checked at each call, so a test may set the pointer after it has handed the environment
        // over.
        if (!Hash) throw std::logic_error("no hashes here");
        return *Hash;
    }
    std::int32_t UniqueKeyAttempts() const override { return 0; }
    QString LineEnd() const override { return QStringLiteral("\n"); }
    // Returns a shared copy, so a caller keeps its configuration even if the test then replaces
    // the member.
    std::shared_ptr<ConfigurationClass> ConfigurationSettings() const override { return Configurations; }
    ApplicationDataClass& ApplicationSettings() const override
    {
        if (!ApplicationData) throw std::logic_error("no application data here");
        return *ApplicationData;
    }
};
