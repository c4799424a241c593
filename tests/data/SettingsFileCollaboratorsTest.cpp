/*
 * Puts the preferences, the configuration and the application data through the same loads and
 * failed writes by way of their common base class, in a temporary folder. A table gives each
 * file's expected name, one default and its error text, and the tests loop over it. Between calls
 * they move the environment's folder or file name, then compare the files on disk and the recorded
 * messages.
 */
#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "support/OwnCollaborators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The settings files work from the messages and the environment they are
// handed, whatever the application object holds.
namespace {

class SettingsFileCollaborators : public ::testing::Test {
protected:
    // Loads nothing, so that each test can set the folder, the name or a file on disk before the
    // first Load.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        environment.Folder = folder.path();
    }

    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    OwnAppEnvironment environment;
    RecordedUserMessages messages;
    // These three are built from messages and environment and have to stay declared after them.
    PreferenceClass preferences {messages, environment, environment};
    ConfigurationClass configurations {messages, environment, environment};
    ApplicationDataClass applicationData {messages, environment, environment};
};

struct Kind {
    const char* name;
    // Points to a member of the fixture and is not owned, so a Kind must not outlive its test.
    SettingsFileClass* file;
    const char* fileName;
    const char* defaultKey;
    const char* defaultValue;
    // The word before the colon is the way of telling: a sheet for two of the files, a message for
    // the application data.
    const char* writeError;  // as told
};

class SettingsFileCollaboratorsKinds : public SettingsFileCollaborators {
protected:
    // A row added here is covered by both looping tests.
    QList<Kind> Kinds()
    {
        return {
            {"preferences", &preferences, "Own Prefs.txt", "Region", "United States",
             "sheet: Error with writing preference file"},
            {"configurations", &configurations, "Own Configs.txt", "ProductServerPort", "7000",
             "sheet: Error with writing configuration file"},
            {"application data", &applicationData, "Own AppData.txt", "ReferenceVersion", "0",
             "message: Error with writing application data"},
        };
    }
};

TEST_F(SettingsFileCollaboratorsKinds, EachFileIsMadeUnderTheEnvironmentsNameInItsFolder)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        SettingsFileClass& file = *kind.file;
        // No file exists yet: Load makes it with the defaults and succeeds, so Region, for
        // example, reads "United States" at once.
        ASSERT_TRUE(file.Load());
        EXPECT_EQ(file.FilePath(), PathOf(QString::fromLatin1(kind.fileName)));
        EXPECT_TRUE(QFileInfo::exists(file.FilePath()));
        EXPECT_EQ(file.GetString(QString::fromLatin1(kind.defaultKey)), QString::fromLatin1(kind.defaultValue));
    }
    EXPECT_TRUE(messages.Told.isEmpty());
}

TEST_F(SettingsFileCollaboratorsKinds, TheFolderAndNameAreReadAtEachUse)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The preferences object was built while the first folder was set, so a path fixed at
    // construction would leave a file there.
    environment.Folder = other.path();
    environment.Prefs = QStringLiteral("Moved Prefs.txt");
    ASSERT_TRUE(preferences.Load());
    EXPECT_EQ(preferences.FilePath(), QDir(other.path()).filePath(QStringLiteral("Moved Prefs.txt")));
    EXPECT_TRUE(QFileInfo::exists(preferences.FilePath()));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("Own Prefs.txt"))));
}

TEST_F(SettingsFileCollaboratorsKinds, AFailedWriteIsToldThroughTheMessagesEachFileWasHanded)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        SettingsFileClass& file = *kind.file;
        // The round before left the folder pointing at "missing", where this file could not be
        // made.
        environment.Folder = folder.path();
        ASSERT_TRUE(file.Load());
        // Leaves only this round's failure in the list, which is compared whole and in order.
        messages.Told.clear();
        // No folder to write in: the alert names the file, then the file's own message.
        environment.Folder = PathOf(QStringLiteral("missing"));
        file.Write();
        EXPECT_EQ(messages.Told, QStringList({QStringLiteral("alert: ") + QString::fromLatin1(kind.fileName),
                                              QString::fromLatin1(kind.writeError)}));
    }
}

TEST_F(SettingsFileCollaborators, ADamagedFileIsSetAsideUnderANameFromTheEnvironmentsClock)
{
    {
        QFile large(PathOf(QStringLiteral("Own Configs.txt")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // One byte over the limit is enough to count as damaged, and checking the count written
        // makes sure of that size.
        ASSERT_EQ(large.write(QByteArray(SettingsFileClass::LargestFile + 1, 'x')), SettingsFileClass::LargestFile + 1);
    }
    ASSERT_TRUE(configurations.Load());
    // 3 February 2024 09:05:07 is 3789795907 seconds after 1 January 1904; 12345 ticks.
    const QString copy = PathOf(QStringLiteral("Own Configs damaged 3789795907.12345.txt"));
    // The seconds are 43863 days of 86400, which is 3789763200, plus 32707 for 09:05:07.
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(messages.Told,
              QStringList({QStringLiteral("sheet: The settings file \"Own Configs.txt\" was damaged.  It was set aside as "
                                          "\"%1\" and the defaults were written in its place.")
                               .arg(QDir::toNativeSeparators(copy))}));
    // The damaged file held nothing but x, so this value can only come from the defaults.
    EXPECT_EQ(configurations.GetConfigString(QStringLiteral("WebAddress")), u"www.kelvane.com");
}

}  // namespace
