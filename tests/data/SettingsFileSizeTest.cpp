#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "support/AppFixture.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <ostream>
#include <string>

namespace {

// Far beyond what a loaded machine takes, short of the run's own timeout:
// only a reader that all but hangs exceeds it.
constexpr qint64 HangLimitMs = 60000;

class SettingsFileSizeTest : public AppFixture {
protected:
    QString PathOf(const QString& name) const { return QDir(folders->AppDataFolder()).filePath(name); }
    void WriteRaw(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folders->AppDataFolder());
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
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
        QByteArray text = "FormatVersion,1.0\n";
        for (int n = 0; text.size() < size; ++n) text += "K" + QByteArray::number(n) + ",v\n";
        text.truncate(size - 1);
        text += '\n';
        return text;
    }
    // A preferences file with that many keys, every line its own key, as the
    // slow reader's worst case.
    static QByteArray PreferencesOfLines(int lines)
    {
        QByteArray text = "Region,Canada\nFormatVersion,1.0\n";
        for (int n = 0; n < lines; ++n) text += "k" + QByteArray::number(n) + ",\n";
        text += "Region,France\n";
        return text;
    }
    // The keys a reading of the file looked at (compared, or looked up by
    // hash): the work it did, which no other test running beside it changes.
    std::uint64_t ReadingWork(const QByteArray& text)
    {
        WriteRaw(QStringLiteral("Tavrin Prefs.txt"), text);
        const std::uint64_t before = SettingsFileClass::KeysLookedAt();
        EXPECT_TRUE(app().Preferences()->GetPreferences());
        return SettingsFileClass::KeysLookedAt() - before;
    }
    static QString MessageNaming(const QString& file, const QString& copy)
    {
        return QStringLiteral("The settings file \"%1\" was damaged.  It was set aside as \"%2\" and the defaults "
                              "were written in its place.")
            .arg(file, copy);
    }
};

TEST_F(SettingsFileSizeTest, AHundredThousandLinesAreReadInLinearTimeAndOverlayAsLineAfterLine)
{
    const QByteArray quarter = PreferencesOfLines(25000);
    const QByteArray text = PreferencesOfLines(100000);
    ASSERT_LT(text.size(), SettingsFileClass::LargestFile);
    app().SetAppDataFolder(folders->AppDataFolder());
    app().InitData();

    // A linear reader looks at a few keys for each line, four times as many
    // for four times the lines; one that searched what it had read for each
    // line would look at thousands for each, sixteen times as many in all.
    // (Told by the quarter alone: the whole would take such a reader minutes.)
    const std::uint64_t quarterWork = ReadingWork(quarter);
    ASSERT_LE(quarterWork, 3u * 25000) << "keys looked at for 25000 lines";
    const std::uint64_t wholeWork = ReadingWork(text);
    EXPECT_LE(wholeWork, 3u * 100000) << "keys looked at for 100000 lines";
    EXPECT_LE(wholeWork, 5 * quarterWork)
        << "25000 lines looked at " << quarterWork << " keys, 100000 at " << wholeWork;

    const SettingsDictionary read = app().Preferences()->CopyPreferences();
    ASSERT_EQ(read.size(), 3 + 1 + 100000 + 1);
    // The defaults the file does not name, then the file's keys in the order
    // of their last line: "Region" read again moved to the end.
    EXPECT_EQ(read[0].first, u"AutoCheckUpdateOnLaunch");
    EXPECT_EQ(read[2].first, u"ProviderID");
    EXPECT_EQ(read[3].first, u"FormatVersion");
    EXPECT_EQ(read[4].first, u"k0");
    EXPECT_EQ(read[100003].first, u"k99999");
    EXPECT_EQ(read.last(), (QPair<QString, QString>(QStringLiteral("Region"), QStringLiteral("France"))));
    EXPECT_EQ(ReadRaw(PathOf(QStringLiteral("Tavrin Prefs.txt"))), text) << "a versioned file is not rewritten";
    EXPECT_TRUE(SetAside().isEmpty());
}

struct SizeCase {
    qint64 Size;
    bool SetAside;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.Size << " bytes" << (c.SetAside ? ", set aside" : ", read");
}

class SettingsFileSizeLimitTest : public SettingsFileSizeTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SettingsFileSizeLimitTest, AFileUpTo1MBIsReadAndALargerOneIsSetAsideUnreadWithDefaultsInItsPlace)
{
    const SizeCase c = GetParam();
    const QByteArray text = FileOfSize(c.Size);
    ASSERT_EQ(text.size(), c.Size);
    WriteRaw(QStringLiteral("Tavrin Configs.txt"), text);
    app().SetAppDataFolder(folders->AppDataFolder());
    app().InitData();
    if (c.SetAside) responder->ThenPress(QStringLiteral("OK"));

    QString check = QStringLiteral("not run");
    QElapsedTimer timer;
    timer.start();
    RunInEventLoop([&] { check = app().CheckConfigurations(); });
    // How the time grows with the lines is shown above; this only catches
    // a reader that all but hangs.
    EXPECT_LT(timer.elapsed(), HangLimitMs);
    EXPECT_EQ(check, QString());
    const QStringList aside = SetAside();
    if (!c.SetAside) {
        EXPECT_TRUE(aside.isEmpty());
        EXPECT_TRUE(responder->SeenWindows().isEmpty());
        EXPECT_EQ(app().Configurations()->GetConfigString(QStringLiteral("K100")), u"v");
        return;
    }
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(u"Tavrin Configs damaged ")) << aside[0].toStdString();
    EXPECT_TRUE(aside[0].endsWith(u".txt"));
    EXPECT_EQ(ReadRaw(PathOf(aside[0])), text) << "the copy keeps every byte";
    EXPECT_EQ(responder->SeenMessages(),
              QStringList{MessageNaming(QStringLiteral("Tavrin Configs.txt"), PathOf(aside[0]))});
    EXPECT_TRUE(ReadRaw(PathOf(QStringLiteral("Tavrin Configs.txt"))).startsWith("FormatVersion,1.0\nWebAddress,"));
    EXPECT_EQ(app().Configurations()->GetConfigString(QStringLiteral("K100")), QString());
    EXPECT_EQ(app().Configurations()->GetConfigInteger(QStringLiteral("ProductServerPort")), 7000);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileSizeLimitTest,
                         ::testing::Values(SizeCase {SettingsFileClass::LargestFile, false},
                                           SizeCase {SettingsFileClass::LargestFile + 1, true},
                                           SizeCase {2 * SettingsFileClass::LargestFile, true}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return "Bytes" + std::to_string(info.param.Size);
                         });

TEST_F(SettingsFileSizeTest, StartUpWithA2MBAndA100000LineFileTakesSecondsAndKeepsTheDamagedOneAside)
{
    QByteArray lines = "FormatVersion,1.0\nAcceptedEULA,True\n";
    for (int n = 0; n < 100000; ++n) lines += "a" + QByteArray::number(n) + ",\n";
    WriteRaw(QStringLiteral("Tavrin AppData.txt"), lines);
    const QByteArray large = FileOfSize(2 * SettingsFileClass::LargestFile);
    WriteRaw(QStringLiteral("Tavrin Prefs.txt"), large);
    responder->ThenPress(QStringLiteral("OK"));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Start(), 99);
    EXPECT_LT(timer.elapsed(), HangLimitMs) << "seconds, not minutes";
    EXPECT_TRUE(started);
    ASSERT_EQ(SetAside().size(), 1);
    const QString copy = PathOf(SetAside()[0]);
    EXPECT_EQ(ReadRaw(copy), large);
    EXPECT_EQ(responder->SeenMessages(), QStringList{MessageNaming(QStringLiteral("Tavrin Prefs.txt"), copy)})
        << "the agreement accepted before is not asked again";
    EXPECT_EQ(ReadRaw(PathOf(QStringLiteral("Tavrin Prefs.txt"))),
              "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n");
    EXPECT_EQ(app().ApplicationData()->GetAppDataString(QStringLiteral("a99999")), QString());
    EXPECT_TRUE(app().ApplicationData()->Copy().contains({QStringLiteral("a99999"), QString()}));
}

TEST_F(SettingsFileSizeTest, TheApplicationDataSetAsideIsToldInAMessageWindow)
{
    WriteRaw(QStringLiteral("Tavrin AppData.txt"), FileOfSize(SettingsFileClass::LargestFile + 100));
    app().SetAppDataFolder(folders->AppDataFolder());
    app().InitData();
    EXPECT_EQ(app().CheckApplicationData(), QString());
    ASSERT_EQ(SetAside().size(), 1);
    EXPECT_EQ(ShownMessageWindows(), QStringList{MessageNaming(QStringLiteral("Tavrin AppData.txt"), PathOf(SetAside()[0]))});
    EXPECT_EQ(app().ApplicationData()->GetAppDataString(QStringLiteral("AcceptedEULA")), u"false");
}

}  // namespace
