/*
 * Checks how the settings files are read when they are very long or larger than the limit
 * SettingsFileClass::LargestFile. Each test writes raw bytes into the data folder, lets the
 * program load or check them, and then looks at the values, the files left in the folder and the
 * message shown. A file over the limit must be moved aside whole and replaced by defaults, while
 * one within it must be read in time that grows no faster than its size. The elapsed-time bounds
 * are in milliseconds.
 */
#include "app/App.h"
#include "app/ApplicationDataClass.h"
#include "app/ConfigurationClass.h"
#include "app/PreferenceClass.h"
#include "calculator/MainWindow.h"
#include "dialogs/MessageWindow.h"
#include "support/AppFixture.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

namespace {

class SettingsFileSizeTest : public AppFixture {
protected:
    QString PathOf(const QString& name) const { return QDir(folders->AppDataFolder()).filePath(name); }
    // Makes the folder first, because a test may write its file before the program has ever run. A
    // failed ASSERT leaves only this helper, and the test itself goes on.
    void WriteRaw(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folders->AppDataFolder());
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Takes a full path, where WriteRaw() takes a bare file name. A file that cannot be opened
    // reads as empty.
    QByteArray ReadRaw(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The files set aside beside the settings files.
    QStringList SetAside() const
    {
        return QDir(folders->AppDataFolder()).entryList({QStringLiteral("* damaged *")}, QDir::Files, QDir::Name);
    }
    // A settings file of exactly that many bytes, versioned, every line its own key.
    static QByteArray FileOfSize(qint64 size)
    {
        // Lines are added until the size is reached or passed, then the text is cut one byte short
        // and closed with a line feed. For size 30 the lines reach 18, 23, 28 and 33 bytes; the
        // cut at 29 leaves a lone "K", and the line feed makes 30. The size must be well above the
        // 18 bytes of the version line, or that line is cut too.
        QByteArray text = "FormatVersion,1.0\n";
        for (int n = 0; text.size() < size; ++n) text += "K" + QByteArray::number(n) + ",v\n";
        text.truncate(size - 1);
        text += '\n';
        return text;
    }
    // The damaged file is given by its bare name and the copy by its full path, as the callers
    // pass them.
    static QString MessageNaming(const QString& file, const QString& copy)
    {
        return QStringLiteral("The settings file \"%1\" was damaged.  It was set aside as \"%2\" and the defaults "
                              "were written in its place.")
            .arg(file, copy);
    }
};

TEST_F(SettingsFileSizeTest, AHundredThousandLinesAreReadInAMomentAndOverlayAsLineAfterLine)
{
    // Every line its own key, as the slow reader's worst case; under 1 MB.
    QByteArray text = "Region,Canada\nFormatVersion,1.0\n";
    // Each line has a key and an empty value. The digits come to 488,890 bytes and the other three
    // characters per line to 300,000, so with the three remaining lines the text has 788,936
    // bytes.
    for (int n = 0; n < 100000; ++n) text += "k" + QByteArray::number(n) + ",\n";
    text += "Region,France\n";
    ASSERT_LT(text.size(), SettingsFileClass::LargestFile);
    WriteRaw(QStringLiteral("Tavrin Prefs.txt"), text);
    // The folder has to be set before InitData(). No full start is run, so the timer below
    // measures the reader alone.
    app().appDataFolder = folders->AppDataFolder();
    app().InitData();

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(app().Preferences->GetPreferences());
    EXPECT_LT(timer.elapsed(), 3000) << "the reader is linear in the file's size";

    const SettingsDictionary read = app().Preferences->CopyPreferences();
    // Three defaults the file does not name, FormatVersion, the 100,000 "k" keys and one Region,
    // which counts once although the file has it twice.
    ASSERT_EQ(read.size(), 3 + 1 + 100000 + 1);
    // The defaults the file does not name, then the file's keys in the order
    // of their last line: "Region" read again moved to the end.
    EXPECT_EQ(read[0].first, u"AutoCheckUpdateOnLaunch");
    EXPECT_EQ(read[2].first, u"ProviderID");
    // Region stood on the file's first line, so FormatVersion at index 3 shows that it gave up
    // that earlier place.
    EXPECT_EQ(read[3].first, u"FormatVersion");
    EXPECT_EQ(read[4].first, u"k0");
    // "k0" is at index 4, so "k99999" is at 4 + 99,999 = 100,003, just before Region at the end.
    EXPECT_EQ(read[100003].first, u"k99999");
    EXPECT_EQ(read.last(), (QPair<QString, QString>(QStringLiteral("Region"), QStringLiteral("France"))));
    EXPECT_EQ(ReadRaw(PathOf(QStringLiteral("Tavrin Prefs.txt"))), text) << "a versioned file is not rewritten";
    EXPECT_TRUE(SetAside().isEmpty());
}

TEST_F(SettingsFileSizeTest, AFileUpTo1MBIsReadAndALargerOneIsSetAsideUnreadWithDefaultsInItsPlace)
{
    struct Case {
        qint64 Size;
        bool SetAside;
    };
    // The limit itself still counts as readable; one byte more does not.
    for (const Case c : {Case {SettingsFileClass::LargestFile, false}, Case {SettingsFileClass::LargestFile + 1, true},
                         Case {2 * SettingsFileClass::LargestFile, true}}) {
        SCOPED_TRACE(c.Size);
        // Gives every case a new fixture, so set-aside files and seen windows do not carry over.
        // The first TearDown() matches the SetUp() the framework ran, and the last SetUp() is
        // matched by the framework's own TearDown().
        TearDown();
        SetUp();
        const QByteArray text = FileOfSize(c.Size);
        WriteRaw(QStringLiteral("Tavrin Configs.txt"), text);
        app().appDataFolder = folders->AppDataFolder();
        app().InitData();
        // The answer is queued before the check runs, since the message waits for its button
        // inside the call. The case within the limit queues none, because no window may appear.
        if (c.SetAside) responder->ThenPress(QStringLiteral("OK"));

        // A starting text that cannot pass for success, so the empty result below proves that the
        // check ran.
        QString check = QStringLiteral("not run");
        QElapsedTimer timer;
        timer.start();
        RunInEventLoop([&] { check = app().CheckConfigurations(); });
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_EQ(check, QString());
        const QStringList aside = SetAside();
        if (!c.SetAside) {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_TRUE(responder->SeenWindows().isEmpty());
            // "K100" lies in the first kilobyte of the generated text, so every size contains it.
            // Here it shows the file was read; below, its absence shows the larger file was not.
            EXPECT_EQ(app().Configurations->GetConfigString(QStringLiteral("K100")), u"v");
            continue;
        }
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside[0].startsWith(u"Tavrin Configs damaged ")) << aside[0].toStdString();
        EXPECT_TRUE(aside[0].endsWith(u".txt"));
        EXPECT_EQ(ReadRaw(PathOf(aside[0])), text) << "the copy keeps every byte";
        EXPECT_EQ(responder->SeenMessages(),
                  QStringList{MessageNaming(QStringLiteral("Tavrin Configs.txt"), PathOf(aside[0]))});
        EXPECT_TRUE(ReadRaw(PathOf(QStringLiteral("Tavrin Configs.txt"))).startsWith("FormatVersion,1.0\nWebAddress,"));
        EXPECT_EQ(app().Configurations->GetConfigString(QStringLiteral("K100")), QString());
        EXPECT_EQ(app().Configurations->GetConfigInteger(QStringLiteral("ProductServerPort")), 7000);
    }
}

TEST_F(SettingsFileSizeTest, StartUpWithA2MBAndA100000LineFileTakesSecondsAndKeepsTheDamagedOneAside)
{
    // The accepted agreement is in the file so that start-up does not ask for it. This file is
    // long but within the limit, while the preferences are twice the limit, so just one OK is
    // queued.
    QByteArray lines = "FormatVersion,1.0\nAcceptedEULA,True\n";
    for (int n = 0; n < 100000; ++n) lines += "a" + QByteArray::number(n) + ",\n";
    WriteRaw(QStringLiteral("Tavrin AppData.txt"), lines);
    const QByteArray large = FileOfSize(2 * SettingsFileClass::LargestFile);
    WriteRaw(QStringLiteral("Tavrin Prefs.txt"), large);
    responder->ThenPress(QStringLiteral("OK"));

    bool started = false;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunInEventLoop([&] {
                  app().Event_Open();
                  // Noted inside the event loop, right after the opening event.
                  started = MainWindow::Existing() && MainWindow::Existing()->isVisible();
              }),
              99);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(started);
    ASSERT_EQ(SetAside().size(), 1);
    const QString copy = PathOf(SetAside()[0]);
    EXPECT_EQ(ReadRaw(copy), large);
    EXPECT_EQ(responder->SeenMessages(), QStringList{MessageNaming(QStringLiteral("Tavrin Prefs.txt"), copy)})
        << "the agreement accepted before is not asked again";
    EXPECT_EQ(ReadRaw(PathOf(QStringLiteral("Tavrin Prefs.txt"))),
              "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n");
    EXPECT_EQ(app().ApplicationData->GetAppDataString(QStringLiteral("a99999")), QString());
    // An empty string alone would not prove that the last key was read; finding the pair in the
    // copy does.
    EXPECT_TRUE(app().ApplicationData->Copy().contains({QStringLiteral("a99999"), QString()}));
}

// Unlike the other settings files, this one is reported in a window that does not wait for an
// answer: nothing is queued, and the check returns with the window still open.
TEST_F(SettingsFileSizeTest, TheApplicationDataSetAsideIsToldInAMessageWindow)
{
    WriteRaw(QStringLiteral("Tavrin AppData.txt"), FileOfSize(SettingsFileClass::LargestFile + 100));
    app().appDataFolder = folders->AppDataFolder();
    app().InitData();
    EXPECT_EQ(app().CheckApplicationData(), QString());
    ASSERT_EQ(SetAside().size(), 1);
    QStringList shown;
    // Gathers the text of every visible message window, so a second message would fail the
    // comparison too.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* message = qobject_cast<MessageWindow*>(window); message && message->isVisible())
            shown.append(message->Message()->text());
    }
    EXPECT_EQ(shown, QStringList{MessageNaming(QStringLiteral("Tavrin AppData.txt"), PathOf(SetAside()[0]))});
    // The default value, as the oversized file was replaced and not read.
    EXPECT_EQ(app().ApplicationData->GetAppDataString(QStringLiteral("AcceptedEULA")), u"false");
}

}  // namespace
