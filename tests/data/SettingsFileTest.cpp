/*
 * Checks how settings pass between memory and comma-separated text files, from the splitting of
 * one line up to the messages that a failed read or write shows. Cases typically put raw bytes in
 * the preferences file, load them through the application's own object, then compare both the
 * values in memory and the bytes on disk, since the two can differ. The fixture has the
 * application write its defaults first, so a case that needs another starting file replaces it
 * before loading. Where a message waits for an answer, the button press is queued before the call
 * that raises it.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/NotOrdinaryFiles.h"

#include <QDir>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <functional>
#include <thread>
#include <vector>

namespace {

class SettingsFileTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because InitSettings works on the application and data
        // folder it prepares. Once both have run, the default files are on disk and prefs() has an
        // object to refer to.
        AppFixture::SetUp();
        InitSettings();
    }
    QString PrefsPath() const { return QDir(app().AppDataFolder()).filePath(QStringLiteral("Tavrin Prefs.txt")); }
    // A file that cannot be opened reads as empty bytes, so a missing file and an empty one look
    // the same to a caller.
    QByteArray ReadPrefs() const
    {
        QFile file(PrefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is opened without text translation, so carriage returns reach the loader exactly as
    // a case wrote them. A failed ASSERT_TRUE leaves only this helper; the calling test carries
    // on, already marked as failed.
    void WritePrefsFile(const QByteArray& text)
    {
        QFile file(PrefsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    PreferenceClass& prefs() { return *app().Preferences(); }
};

TEST(SettingsParse, SplitsAtTheFirstCommaAndTrimsNothing)
{
    struct Case { const char* line; const char* key; const char* value; };
    // Only the first comma separates, so "Smith, John" survives whole as a value, and blanks on
    // either side of the comma belong to the key or the value. A line with no comma becomes a
    // value under the empty key, which is why "" and "," parse alike.
    const Case cases[] = {
        {"ProviderName,Smith, John", "ProviderName", "Smith, John"},
        {"Region, United States", "Region", " United States"},
        {"Region ,x", "Region ", "x"},
        {"no comma here", "", "no comma here"},
        {"", "", ""},
        {",", "", ""},
        {"Key,", "Key", ""},
    };
    for (const auto& c : cases) {
        QString key, value;
        SettingsFileClass::ParseKeyValue(QString::fromUtf8(c.line), key, value);
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.line;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST_F(SettingsFileTest, FirstLoadWritesExactlyTheDefaults)
{
    // Nothing is loaded or written in this case itself: the set-up alone must have produced these
    // bytes. The order matters too, as entries are written in the order they are held.
    EXPECT_EQ(ReadPrefs(), "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n");
    QFile configs(QDir(app().AppDataFolder()).filePath(QStringLiteral("Tavrin Configs.txt")));
    ASSERT_TRUE(configs.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = configs.readAll().split('\n');
    QList<QByteArray> keys;
    // Only the part before the first comma is compared, so the default addresses may change
    // without touching this check. The line end that closes the file leaves an empty last piece,
    // which is skipped.
    for (const QByteArray& line : lines) if (!line.isEmpty()) keys.append(line.split(',').first());
    EXPECT_EQ(keys, QList<QByteArray>({"FormatVersion", "WebAddress", "ProductServerAddress", "ProductServerPort",
                                       "ProductServerRequestTimeout"}));
    EXPECT_EQ(app().Configurations()->GetConfigInteger(QStringLiteral("ProductServerPort")), 7000);
    EXPECT_EQ(app().ApplicationData()->GetAppDataInteger(QStringLiteral("NumberAttemptsToGetUniqueKey")), 1000);
    EXPECT_FALSE(app().ApplicationData()->GetAppDataBoolean(QStringLiteral("AcceptedEULA")));
    EXPECT_EQ(app().ApplicationData()->GetAppDataString(QStringLiteral("p5")).size(), 32);
}

TEST_F(SettingsFileTest, FileLinesOverlayTheDefaultsAndWriteBackUnchanged)
{
    // Mixes all three line ends: CR LF, a lone CR between the two Region lines, and LF. "no comma"
    // is stored under the empty key, and the blank line after it then replaces that value with an
    // empty one.
    WritePrefsFile("FormatVersion,1.0\r\nProviderName,Smith, John\r\nRegion,Canada\rRegion,France\nMystery,kept\n"
                   "no comma\n\nProviderID, 42\n");
    ASSERT_TRUE(prefs().GetPreferences());
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("ProviderName")), u"Smith, John");
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("Region")), u"France");
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("Mystery")), u"kept");
    EXPECT_EQ(prefs().GetPrefString(QString()), u"");
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("ProviderID")), u" 42");
    EXPECT_TRUE(prefs().GetPrefBoolean(QStringLiteral("AutoCheckUpdateOnLaunch")));

    // A line replaces the earlier entry of its key and goes to the end.
    prefs().WritePreferences();
    // AutoCheckUpdateOnLaunch is the one default the file did not mention, so it alone keeps its
    // place and comes first. The "," line is the entry under the empty key, left by the blank
    // line, and shows that such an entry is stored and written like the others.
    EXPECT_EQ(ReadPrefs(), "AutoCheckUpdateOnLaunch,True\nFormatVersion,1.0\nProviderName,Smith, John\n"
                           "Region,France\nMystery,kept\n,\nProviderID, 42\n");
}

TEST_F(SettingsFileTest, AFileOfOnlyTheVersionKeepsEveryDefaultAndIsNotRewritten)
{
    WritePrefsFile("FormatVersion,1.0\n");
    ASSERT_TRUE(prefs().GetPreferences());
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("Region")), u"United States");
    // Memory now holds all the defaults while the file still has its single line: loading a file
    // of the right version does not write it back.
    EXPECT_EQ(ReadPrefs(), "FormatVersion,1.0\n");
}

TEST_F(SettingsFileTest, AFileWithoutAVersionIsReplacedByTheDefaults)
{
    WritePrefsFile("Region,Canada\nProviderName,Jones\n");
    ASSERT_TRUE(prefs().GetPreferences());
    // Without a version line nothing of the file is merged: Canada and Jones are both dropped, and
    // the load itself writes the defaults over the file while still returning true.
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("Region")), u"United States");
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("ProviderName")), u"");
    EXPECT_EQ(ReadPrefs(), "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,\nProviderID,\nRegion,United States\n");
}

TEST_F(SettingsFileTest, AnotherFormatVersionIsReplacedSilentlyByTheStartUpCheck)
{
    WritePrefsFile("FormatVersion,2.0\nRegion,Canada\n");
    // An empty string from CheckPreferences means there is nothing to report; a failed load gives
    // the text of the error instead.
    EXPECT_EQ(app().CheckPreferences(), QString());
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("Region")), u"United States");
    EXPECT_TRUE(ReadPrefs().startsWith("FormatVersion,1.0\n"));
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(SettingsFileTest, ALineBreakInAKeyOrValueIsWrittenAsABlankSoNoLineIsAddedCutOrFaked)
{
    struct Case {
        const char* Name;
        QString Key;
        QString Value;
        QString Written;  // the line as it reads back
        int Keys;         // keys in the file
    };
    // CR LF counts as one break and becomes one blank, so "42\r\nFormatVersion,0.9" is written as
    // "42 FormatVersion,0.9". The first three cases change a default key and keep the count at 5;
    // the last adds a key of its own and makes 6.
    const Case cases[] = {
        {"a two-line name", QStringLiteral("ProviderName"), QStringLiteral("Dr Ann Smith\nPain Clinic, Room 4"),
         QStringLiteral("ProviderName,Dr Ann Smith Pain Clinic, Room 4"), 5},
        {"a faked version line", QStringLiteral("ProviderID"), QStringLiteral("42\r\nFormatVersion,0.9"),
         QStringLiteral("ProviderID,42 FormatVersion,0.9"), 5},
        {"a carriage return alone", QStringLiteral("Region"), QStringLiteral("Canada\rJunk,1"),
         QStringLiteral("Region,Canada Junk,1"), 5},
        {"a break inside a key", QStringLiteral("Mys\ntery"), QStringLiteral("kept"), QStringLiteral("Mys tery,kept"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(prefs().GetPreferences());
        prefs().SetValue(c.Key, c.Value);
        prefs().WritePreferences();
        const QList<QByteArray> lines = ReadPrefs().split('\n');
        // Splitting after the final line end gives one empty piece more than there are lines: 5
        // keys make 6 pieces. A break that got through would add another.
        EXPECT_EQ(lines.size(), c.Keys + 1) << "one line per key, then the final line end";
        EXPECT_TRUE(lines.contains(c.Written.toUtf8())) << ReadPrefs().toStdString();

        // The next start reads the same keys back; the version is untouched.
        EXPECT_EQ(app().CheckPreferences(), QString());
        // The version alone would not show a faked line, because a file of another version is
        // silently replaced by defaults that also say 1.0. The value compared below does: after
        // such a replacement ProviderID would be empty.
        EXPECT_EQ(prefs().GetPrefString(QStringLiteral("FormatVersion")), u"1.0");
        QString key, value;
        // The expected key and value are parsed from the written line, not taken from the case,
        // since a break changes them: "Mys\ntery" has to be looked up as "Mys tery".
        SettingsFileClass::ParseKeyValue(c.Written, key, value);
        EXPECT_EQ(prefs().GetPrefString(key), value);
        EXPECT_EQ(prefs().CopyPreferences().size(), c.Keys);
        // Cuts the file back to its version so that the load opening the next round finds none of
        // this round's text.
        WritePrefsFile("FormatVersion,1.0\n");
    }
}

TEST_F(SettingsFileTest, TypedGetters)
{
    struct Case { const char* value; bool boolean; std::int32_t integer; double real; };
    // Only the exact spelling "True" is true, not even "true" or "1". Integers drop the fraction
    // towards zero, so -2.75 gives -2, and stop at the 32-bit limit, so 1e12 gives 2147483647.
    // Text that does not start as a number gives 0.
    const Case cases[] = {
        {"True", true, 0, 0.0},   {"true", false, 0, 0.0}, {"TRUE", false, 0, 0.0}, {"False", false, 0, 0.0},
        {"1", false, 1, 1.0},     {"", false, 0, 0.0},     {"30", false, 30, 30.0}, {"7000", false, 7000, 7000.0},
        {"x30", false, 0, 0.0},   {"2.75", false, 2, 2.75}, {"-2.75", false, -2, -2.75}, {"1e12", false, 2147483647, 1e12},
    };
    auto& configs = *app().Configurations();
    for (const auto& c : cases) {
        configs.SetValue(QStringLiteral("Key"), QString::fromLatin1(c.value));
        EXPECT_EQ(configs.GetConfigBoolean(QStringLiteral("Key")), c.boolean) << c.value;
        EXPECT_EQ(configs.GetConfigInteger(QStringLiteral("Key")), c.integer) << c.value;
        EXPECT_EQ(configs.GetConfigDouble(QStringLiteral("Key")), c.real) << c.value;
    }
    // A missing key reads just like an empty value in each of the four getters, so a caller cannot
    // tell the two apart by them.
    EXPECT_EQ(configs.GetConfigString(QStringLiteral("Missing")), u"");
    EXPECT_FALSE(configs.GetConfigBoolean(QStringLiteral("Missing")));
    EXPECT_EQ(configs.GetConfigInteger(QStringLiteral("Missing")), 0);
    EXPECT_EQ(configs.GetConfigDouble(QStringLiteral("Missing")), 0.0);
}

TEST_F(SettingsFileTest, CopyIsIndependentOfTheObject)
{
    SettingsDictionary copy = prefs().CopyPreferences();
    // Index 0 is FormatVersion, because the dictionary keeps its order and the defaults begin with
    // the version.
    copy[0].second = QStringLiteral("9.9");
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("FormatVersion")), u"1.0");
    prefs().Replace(copy);
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("FormatVersion")), u"9.9");
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const QByteArray before = ReadPrefs();
    prefs().SetValue(QStringLiteral("ProviderName"), QString(200, u'x'));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        // The limit is local to the lambda, so it covers the write and not the checks that follow.
        // The new text, with its 200-character name, cannot fit within 16.
        FileSizeLimit limit(16);
        prefs().WritePreferences();
    });
    EXPECT_EQ(ReadPrefs(), before);
    EXPECT_EQ(responder->SeenMessages(), QStringList({QStringLiteral("Error with writing preference file\nFile too large")}));
    // The failed write does not roll memory back: the object keeps the new name while the file
    // keeps the old one.
    EXPECT_EQ(prefs().GetPrefString(QStringLiteral("ProviderName")).size(), 200);
    // The three are the preferences, configurations and application data files.
    EXPECT_EQ(QDir(app().AppDataFolder()).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

TEST_F(SettingsFileTest, AFolderWhereTheFileShouldBeIsAFailedWrite)
{
    // The default file has to go first, as mkdir fails where the name is already taken.
    QFile::remove(PrefsPath());
    QDir().mkdir(PrefsPath());
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { prefs().WritePreferences(); });
    EXPECT_TRUE(QFileInfo(PrefsPath()).isDir());
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({QStringLiteral("Error with writing preference file\nThe file \"%1\" is not an ordinary file.")
                               .arg(PrefsPath())}));
}

TEST_F(SettingsFileTest, NoFileItemShowsTheFileNameThenTheClassMessage)
{
    app().SetAppDataFolder(QDir(app().AppDataFolder()).filePath(QStringLiteral("missing")));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] { app().ApplicationData()->WriteAppData(); });
    EXPECT_EQ(responder->SeenMessages(), QStringList({QStringLiteral("Tavrin AppData.txt")}));
    // The application data reports through a message window, which does not wait.
    bool shown = false;
    // The class message is not among the seen messages, so it is looked for among the open
    // windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && ScriptedDialogResponder::MessageOf(*qobject_cast<QDialog*>(w)) == u"Error with writing application data")
            shown = true;
    }
    EXPECT_TRUE(shown);
    // With no file and no folder to write defaults into, loading returns false; it throws only
    // when something unusable stands in the file's place, as the next case shows.
    EXPECT_FALSE(app().ApplicationData()->GetAppData());
}

TEST_F(SettingsFileTest, AnUnreadableFileIsALoadErrorForTheStartUpCheck)
{
    QFile::remove(PrefsPath());
    QDir().mkdir(PrefsPath());
    EXPECT_THROW(prefs().GetPreferences(), SettingsFileError);
    EXPECT_EQ(app().CheckPreferences(),
              QStringLiteral("Error with preferences\nThe file \"%1\" is not an ordinary file.").arg(PrefsPath()));
}

// A named pipe in a settings file's place would make start-up wait for a
// writer for ever; it and everything else that is no ordinary file (a link
// to nothing included, which is no missing file to write defaults through)
// are refused at once, named under the file's message, and left as they are.
TEST_F(SettingsFileTest, AnythingButAnOrdinaryFileIsRefusedAtOnceWithTheReason)
{
    for (const NotOrdinaryAt::Kind kind : NotOrdinaryAt::All) {
        SCOPED_TRACE(NotOrdinaryAt::Name(kind));
        AppConstants::DeleteAnything(PrefsPath());
        NotOrdinaryAt other(kind, PrefsPath());
        // Set up before the check so that a load which did wait on the pipe would be let go and
        // show up in the count, not hang the run.
        const PipeReleaser releaser(other.Pipes());
        EXPECT_EQ(app().CheckPreferences(), QStringLiteral("Error with preferences\n") + NotOrdinaryFiles::Reason(kind, PrefsPath()));
        EXPECT_EQ(releaser.Released(), 0) << "refused at once, never waiting on the pipe";
        EXPECT_TRUE(other.LeftAsItWas());
        EXPECT_FALSE(QFileInfo(PrefsPath() + QStringLiteral(" target")).isFile()) << "nothing written where a link leads";
        other.Remove();
    }
}

TEST_F(SettingsFileTest, SettingsAreSafeToUseFromSeveralThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread owns one key, and t is captured by value because the loop goes on changing
        // it.
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                app().ApplicationData()->SetValue(QStringLiteral("Key%1").arg(t), QString::number(i));
                app().ApplicationData()->GetAppDataString(QStringLiteral("FormatVersion"));
                app().ApplicationData()->WriteAppData();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Reloading makes the checks read what reached the disk. Whichever write landed last must
    // carry all four final values: one that took its text early but landed late would leave
    // another thread's key at, say, 198.
    ASSERT_TRUE(app().ApplicationData()->GetAppData());
    for (int t = 0; t < 4; ++t) EXPECT_EQ(app().ApplicationData()->GetAppDataString(QStringLiteral("Key%1").arg(t)), u"199");
}

}  // namespace
