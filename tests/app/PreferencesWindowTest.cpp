/*
 * Drives the preferences window through its menu item, keys and clicks, then checks both the
 * preferences held in memory and the bytes of the file on disk. The region list is tested first on
 * its own, against its sorting rule and a second copy. In the window tests a stored value is put
 * in place before the window opens, and the two sides of the result are read back after Save or
 * Cancel. Both buttons end the window, so a test that needs it again has to open it anew.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "data/PreferenceClass.h"
#include "app/PreferencesWindow.h"
#include "ExpectedRegionNames.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace {

QStringList ExpectedRegions()
{
    QStringList names;
    for (const char* name : ExpectedRegionNames) names.append(QString::fromUtf8(name));
    return names;
}

QStringList RegionRows(PreferencesWindow* window)
{
    QStringList rows;
    for (int row = 0; row < window->Region()->count(); ++row) rows.append(window->Region()->itemText(row));
    return rows;
}

// A name as it sorts: accents dropped, letter case ignored ("Åland" sorts as "aland").
QString SortKey(const QString& name)
{
    QString key;
    // Form D splits an accented letter into its base letter and a combining mark, and the mark is
    // then skipped. A letter with no such split, like "ø", keeps its own form.
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark()) key += c.toLower();
    }
    return key;
}

TEST(RegionList, HasEveryNameOnceInItsOrder)
{
    // The order is checked by its rule, not only against the copy in
    // ExpectedRegionNames.h, so a name mistyped in both still shows.
    const QStringList program = PreferencesWindow::RegionNames();
    ASSERT_EQ(program.size(), 244);
    EXPECT_EQ(QSet<QString>(program.begin(), program.end()).size(), program.size());
    EXPECT_EQ(program.mid(0, 2), QStringList({"United States", "United States Minor Outlying Islands"}));
    // The first two names are pinned to the top out of order, so the comparison starts with the
    // pair at 2 and 3. The strict less-than also fails two names that differ only in accents or
    // case.
    for (qsizetype i = 3; i < program.size(); ++i) {
        EXPECT_LT(SortKey(program.at(i - 1)), SortKey(program.at(i))) << program.at(i).toStdString();
        EXPECT_EQ(program.at(i), program.at(i).trimmed());
    }
    EXPECT_FALSE(program.mid(2).contains(QStringLiteral("United States")));
    EXPECT_EQ(program, ExpectedRegions());
}

class PreferencesWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
    }
    // Reads the file afresh on each call, so it shows what is on disk at that moment. A file that
    // cannot be opened gives the same empty bytes as an empty one.
    QByteArray PrefsFile() const
    {
        QFile file(QDir(app().AppDataFolder()).filePath(QStringLiteral("Tavrin Prefs.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Changes the value in memory and writes the file at once, so both agree before the window
    // opens.
    void Store(const char* key, const QString& value)
    {
        app().Preferences()->SetValue(QString::fromLatin1(key), value);
        app().Preferences()->WritePreferences();
    }
    PreferencesWindow* Open()
    {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("EditPreferences")));
        PreferencesWindow* window = PreferencesWindow::Existing();
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Looks at the preferences in memory only; PrefsFile() is the check for what reached the disk.
    QString Pref(const char* key) const { return app().Preferences()->GetPrefString(QString::fromLatin1(key)); }
};

TEST_F(PreferencesWindowTest, DesignAndDefaults)
{
    PreferencesWindow* window = Open();
    EXPECT_EQ(window->windowTitle(), u"Preferences");
    EXPECT_EQ(window->size(), QSize(470, 199));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window->SaveButton()->isDefault());
    EXPECT_FALSE(window->CancelButton()->isDefault());
    EXPECT_EQ(window->TabPanel1()->tabText(0), u"General");
    EXPECT_EQ(window->TabPanel1()->tabText(1), u"Provider");
    EXPECT_EQ(window->TabPanel1()->currentIndex(), 0);
    EXPECT_TRUE(window->AutoCheckUpdateOnLaunchCheckBox()->isChecked());
    EXPECT_EQ(window->Region()->count(), 244);
    EXPECT_EQ(RegionRows(window), ExpectedRegions());
    EXPECT_EQ(window->Region()->currentText(), u"United States");
    EXPECT_EQ(window->ProviderNameTextField()->text(), u"");
    // Choosing the item again reuses the open window.
    EXPECT_EQ(Open(), window);

    // Taken with the window already open, so the comparison covers the Save alone: saving
    // untouched defaults must leave the file the same byte for byte.
    const QByteArray before = PrefsFile();
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(PrefsFile(), before);
    EXPECT_EQ(PreferencesWindow::Existing(), nullptr);
}

// "USA" is not in the list, so the window shows "United States"; "true" is not the stored spelling
// "True", so the box shows unchecked. Save then writes what was shown, although the user touched
// neither control.
TEST_F(PreferencesWindowTest, StoredValuesThatAreNoChoiceBecomeTheChoiceShown)
{
    Store("Region", QStringLiteral("USA"));
    Store("AutoCheckUpdateOnLaunch", QStringLiteral("true"));
    PreferencesWindow* window = Open();
    EXPECT_EQ(window->Region()->currentText(), u"United States");
    EXPECT_FALSE(window->AutoCheckUpdateOnLaunchCheckBox()->isChecked());
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(Pref("Region"), u"United States");
    EXPECT_EQ(Pref("AutoCheckUpdateOnLaunch"), u"False");
}

// An empty value shows as a checked box, yet saving must not turn it into "True". This differs
// from an unknown text such as "true", which Save does replace.
TEST_F(PreferencesWindowTest, AnEmptyCheckValueStaysEmptyUnlessTheBoxIsClicked)
{
    Store("AutoCheckUpdateOnLaunch", QString());
    PreferencesWindow* window = Open();
    EXPECT_TRUE(window->AutoCheckUpdateOnLaunchCheckBox()->isChecked());
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(Pref("AutoCheckUpdateOnLaunch"), u"");
}

TEST_F(PreferencesWindowTest, SaveStoresTrimmedProviderTextsAndEveryOtherKey)
{
    // A key the window has no control for, to show that saving keeps it in the file.
    Store("Mystery", QStringLiteral("kept"));
    PreferencesWindow* window = Open();
    window->TabPanel1()->setCurrentIndex(1);
    QTest::keyClicks(window->ProviderNameTextField(), QStringLiteral("  Smith, John  "));
    QTest::keyClicks(window->ProviderIDTextField(), QStringLiteral(" 42 "));
    window->Region()->setCurrentText(QStringLiteral("Cote D'ivoire"));
    // The box starts checked by default, so one click leads to "False" below.
    window->AutoCheckUpdateOnLaunchCheckBox()->click();
    // The blanks are still in the field here; trimming belongs to saving, not to typing.
    EXPECT_EQ(window->ProviderNameTextField()->text(), u"  Smith, John  ");
    // Return reaches the default button, so this saves and closes just as a click on Save does.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(PreferencesWindow::Existing(), nullptr);
    EXPECT_EQ(Pref("ProviderName"), u"Smith, John");
    EXPECT_EQ(Pref("ProviderID"), u"42");
    EXPECT_EQ(Pref("Region"), u"Cote D'ivoire");
    EXPECT_EQ(Pref("AutoCheckUpdateOnLaunch"), u"False");
    EXPECT_TRUE(PrefsFile().contains("ProviderName,Smith, John\n"));
    EXPECT_TRUE(PrefsFile().contains("Mystery,kept\n"));
    // Reads the file back over the values in memory. The name holds a comma itself, so only the
    // first comma of a line may part key from value: "ProviderName,Smith, John" must give "Smith,
    // John".
    ASSERT_TRUE(app().Preferences()->GetPreferences());
    EXPECT_EQ(Pref("ProviderName"), u"Smith, John");
}

// Each setting takes one line in the file, so a line break kept inside a value would start a new
// line there. The pasted ID would then read back as "42" followed by a second FormatVersion of
// 0.9.
TEST_F(PreferencesWindowTest, APastedTwoLineProviderNameIsSavedOnOneLineAndReadBackAfterARestart)
{
    PreferencesWindow* window = Open();
    window->TabPanel1()->setCurrentIndex(1);
    QApplication::clipboard()->setText(QStringLiteral("Dr Ann Smith\nPain Clinic, Room 4"));
    window->ProviderNameTextField()->setFocus();
    window->ProviderNameTextField()->paste();
    // Typed after the paste to show where the cursor was left: "B" has to land behind "Room 4".
    QTest::keyClicks(window->ProviderNameTextField(), QStringLiteral("B"));
    QApplication::clipboard()->setText(QStringLiteral("42\r\nFormatVersion,0.9\r\n"));
    window->ProviderIDTextField()->paste();
    EXPECT_EQ(window->ProviderNameTextField()->text(), u"Dr Ann Smith Pain Clinic, Room 4B")
        << "the break became a blank and typing goes on after the pasted text";
    // Each "\r\n" became a single blank, not two. The blank at the end is still shown and goes
    // away on saving.
    EXPECT_EQ(window->ProviderIDTextField()->text(), u"42 FormatVersion,0.9 ");
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    // Compares the whole file, so an extra line, a changed order or a second FormatVersion would
    // fail as well.
    EXPECT_EQ(PrefsFile(), "FormatVersion,1.0\nAutoCheckUpdateOnLaunch,True\nProviderName,Dr Ann Smith Pain Clinic, "
                           "Room 4B\nProviderID,42 FormatVersion,0.9\nRegion,United States\n");

    // A restart: the file is read again and checked.
    app().Preferences()->GetDefaultPrefs();
    // An empty result means the check found nothing to report about the file just written.
    EXPECT_EQ(app().CheckPreferences(), QString());
    EXPECT_EQ(Pref("ProviderName"), u"Dr Ann Smith Pain Clinic, Room 4B");
    EXPECT_EQ(Pref("ProviderID"), u"42 FormatVersion,0.9");
    EXPECT_EQ(Pref("FormatVersion"), u"1.0");
    // The five keys are the five lines of the file above; a pasted break read as a line of its own
    // would upset the keys or their values.
    EXPECT_EQ(app().Preferences()->CopyPreferences().size(), 5) << "no junk key";
    PreferencesWindow* again = Open();
    EXPECT_EQ(again->ProviderNameTextField()->text(), u"Dr Ann Smith Pain Clinic, Room 4B");
    QTest::mouseClick(again->CancelButton(), Qt::LeftButton);
}

// Escape and a close request both have to leave the window open; Cancel is the one way out used
// here that drops the edits. Three controls are changed first, so there is something to lose.
TEST_F(PreferencesWindowTest, CancelAndEscapeLeaveThePreferencesAndTheFileAsTheyWere)
{
    const QByteArray before = PrefsFile();
    PreferencesWindow* window = Open();
    QTest::keyClicks(window->ProviderNameTextField(), QStringLiteral("Jones"));
    window->Region()->setCurrentText(QStringLiteral("Canada"));
    window->AutoCheckUpdateOnLaunchCheckBox()->click();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_TRUE(window->isVisible()) << "no close box";
    QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(PreferencesWindow::Existing(), nullptr);
    EXPECT_EQ(PrefsFile(), before);
    EXPECT_EQ(Pref("Region"), u"United States");

    PreferencesWindow* again = Open();
    EXPECT_NE(again, window);
    // The second window is filled from the preferences, so neither "Jones" nor "Canada" may show
    // up in it.
    EXPECT_EQ(again->ProviderNameTextField()->text(), u"");
    EXPECT_EQ(again->Region()->currentText(), u"United States");
}

}  // namespace
