/*
 * Checks the helpers for number, hex, date and SQL text, the deletion of files and folders, and
 * the reachability test for a host. The text tests compare results with fixed expected strings.
 * The deletion test builds a real tree in a temporary folder. Most of the ping tests hand over a
 * small shell script in place of the ping program, so they can see how it was called and decide
 * how it ends; the last one runs the machine's own ping against loopback.
 */
#include "base/AppConstants.h"
#include "app/App.h"
#include "data/FamilyApplicationConstants.h"
#include "support/ShellScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace {

TEST(AppConstants, IsNumericOnlyForTextWrittenAsTheProgramWritesNumbers)
{
    // A text passes only in the form the number itself would be written in: 5.0 fails because five
    // is written 5, and .5 because a half is written 0.5. Surrounding spaces and trailing letters
    // fail too.
    const std::pair<const char*, bool> cases[] = {
        {"0", true}, {"12", true}, {"-2.5", true}, {"5", true}, {"0.1", true},
        {"", false}, {"abc", false}, {"12abc", false}, {"5.0", false}, {".5", false}, {" 5", false}, {"5 ", false},
    };
    for (const auto& [text, numeric] : cases) EXPECT_EQ(AppConstants::IsNumeric(QString::fromLatin1(text)), numeric) << text;
}

TEST(AppConstants, StringToHexWritesEachByte)
{
    EXPECT_EQ(AppConstants::StringToHex(QStringLiteral("abc"), QStringLiteral(":")), u"61:62:63");
    EXPECT_EQ(AppConstants::StringToHex(QStringLiteral("abc"), QString()), u"616263");
    // The separator stands between bytes, so a single byte has none.
    EXPECT_EQ(AppConstants::StringToHex(QStringLiteral("a"), QStringLiteral(":")), u"61");
    // Digits are upper case and padded to two. The character U+00FF becomes two bytes because text
    // is turned into UTF-8 first.
    EXPECT_EQ(AppConstants::StringToHex(QStringLiteral("\n\xFF"), QStringLiteral(" ")), u"0A C3 BF");
    EXPECT_EQ(AppConstants::StringToHex(QString(), QStringLiteral(":")), u"");
    // Raw bytes are taken as they are: 16 bytes give 32 digits.
    EXPECT_EQ(AppConstants::StringToHex(QByteArray(16, '\x01'), QString()).size(), 32);
}

TEST(AppConstants, SQLDateTimeTextIsZeroPaddedOnA24HourClock)
{
    EXPECT_EQ(AppConstants::SQLDateTimeString(QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7))), u"2024-02-03 09:05:07");
    EXPECT_EQ(AppConstants::SQLDateTimeString(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), u"2024-12-31 23:59:59");
}

TEST(AppConstants, VersionTexts)
{
    // These texts are pinned, so raising a version means changing the expected value here as well.
    EXPECT_EQ(AppConstants::CurrentAppVersionString(), u"1.0.0");
    EXPECT_EQ(FamilyApplicationConstants::CurrentDatabaseVersionString(), u"1.0.0");
    EXPECT_EQ(FamilyApplicationConstants::CurrentReferenceVersionString(), u"2");
    EXPECT_EQ(AppConstants::singleQuote, u"'");
    EXPECT_EQ(AppConstants::CRLF, u"\r\n");
}

TEST(AppConstants, DeleteAnythingRemovesATreeButNotWhatALinkPointsTo)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("tree/sub/deeper"));
    dir.mkpath(QStringLiteral("elsewhere"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.filePath(QStringLiteral("elsewhere/keep.txt"))).open(QIODevice::WriteOnly);
    for (const char* name : {"tree/a.txt", "tree/sub/b.txt", "tree/sub/deeper/c.txt", "single.txt"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    // The link lies inside the tree but points outside it. A deletion that followed it would take
    // keep.txt as well.
    QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("tree/link")));

    AppConstants::DeleteAnything(dir.filePath(QStringLiteral("tree")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tree"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/keep.txt"))));

    AppConstants::DeleteAnything(dir.filePath(QStringLiteral("single.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("single.txt"))));
    // Nothing is asserted: a path that does not exist must simply be passed over.
    AppConstants::DeleteAnything(dir.filePath(QStringLiteral("not there")));
}

TEST(AppConstants, EscapeForDatabaseStringDoublesApostrophesOnly)
{
    // Each apostrophe is doubled, so two become four. Double quotes and backslashes stay, since
    // they have no special meaning inside a standard SQL string literal.
    const std::pair<const char*, const char*> cases[] = {
        {"O'Brien", "O''Brien"}, {"''", "''''"}, {"", ""}, {"plain", "plain"}, {"a\"b\\c", "a\"b\\c"},
        {"'; DROP TABLE Drugs; --", "''; DROP TABLE Drugs; --"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(App::Instance().EscapeForDatabaseString(QString::fromUtf8(text)), QString::fromUtf8(escaped));
}

// Gives each test its own temporary folder for scripts and for the traces they leave; the folder
// goes when the test ends.
class PingHostTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Script(const char* name, const QByteArray& body)
    {
        return WriteShellScript(QDir(dir.path()).filePath(QString::fromLatin1(name)), body);
    }
};

TEST_F(PingHostTest, AnEmptyHostOrAnOptionIsUnreachableWithoutRunningAnything)
{
    const QString marker = QDir(dir.path()).filePath(QStringLiteral("ran"));
    // The fake would succeed and leave the marker if it were run. A false result together with no
    // marker shows that the host was refused before any process started.
    const QString fake = Script("ping", "touch '" + marker.toUtf8() + "'\nexit 0\n");
    EXPECT_FALSE(FamilyApplicationConstants::PingHost(QString(), fake));
    EXPECT_FALSE(FamilyApplicationConstants::PingHost(QStringLiteral("-f"), fake));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(PingHostTest, TheHostIsOneArgumentNeverShellText)
{
    const QString args = QDir(dir.path()).filePath(QStringLiteral("args"));
    // The fake writes each argument on a line of its own, so a host split at its space or
    // semicolon would show up as several lines.
    const QString fake = Script("ping", "for a in \"$@\"; do echo \"$a\" >> '" + args.toUtf8() + "'; done\nexit 0\n");
    const QString host = QStringLiteral("example.invalid; touch pwned");
    EXPECT_TRUE(FamilyApplicationConstants::PingHost(host, fake));
    QFile file(args);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("0.5"), host}));
}

TEST_F(PingHostTest, AFailingOrSlowPingIsUnreachableWithinTheLimit)
{
    EXPECT_FALSE(FamilyApplicationConstants::PingHost(QStringLiteral("h"), Script("fails", "exit 1\n")));
    // A short limit, so the test does not wait the program's second.
    QElapsedTimer timer;
    // Started after the failing script, so only the slow one is timed.
    timer.start();
    EXPECT_FALSE(FamilyApplicationConstants::PingHost(QStringLiteral("h"), Script("slow", "sleep 10\nexit 0\n"),
                                                      std::chrono::milliseconds(100)));
    // The script sleeps ten seconds and the limit is 100 ms. The bound leaves room for a busy
    // machine yet stays far below the full sleep.
    EXPECT_LT(timer.elapsed(), 2500);
    // A program that cannot be started counts as unreachable too.
    EXPECT_FALSE(FamilyApplicationConstants::PingHost(QStringLiteral("h"), dir.filePath(QStringLiteral("missing"))));
}

TEST(PingHost, LoopbackAnswers)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty()) GTEST_SKIP() << "no ping on this machine";
    EXPECT_TRUE(FamilyApplicationConstants::PingHost(QStringLiteral("127.0.0.1")));
}

}  // namespace
