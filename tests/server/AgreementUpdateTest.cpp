/*
 * Runs the agreement update check against a scripted HTTP server on this computer and inspects
 * what it leaves on disk and in the application data. A check makes up to two requests, first for
 * the checksum of the current agreement and then for the document itself, so the request count
 * tells how far it got. Tests queue the replies before they start the check, because it blocks the
 * calling thread until it ends. The fixture begins with the carried agreement in place and marked
 * accepted, and the tests compare the file, its folder, the p5 checksum and the AcceptedEULA mark
 * with that state.
 */
#include "app/App.h"
#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "base/JSONHelperClass.h"
#include "data/CheckEULAUpdateThreadClass.h"
#include "data/ProductServerAnswer.h"
#include "data/ReferenceHelperClass.h"
#include "support/AppFixture.h"
#include "support/LoopbackHTTPServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

using Reply = LoopbackHTTPServer::Reply;

// Gives the digest as upper-case hex, so a test can get the other letter case from it with
// toLower().
QString MD5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// The agreement the server offers, its base64 text and that text's checksum.
const QByteArray NewAgreement = "<html><body><p>Agreement of \xc3\xa9t\xc3\xa9 2026</p></body></html>";
// Checksum is computed from Payload and Payload from NewAgreement. Within one source file such
// constants are initialized from top to bottom, so these three must keep their order.
const QString Payload = QString::fromLatin1(NewAgreement.toBase64());
const QString Checksum = MD5(Payload);

// The identifier goes in as raw JSON and brings its own quotes: the default gives "EULAID":"EU-1",
// while 42 gives the number 42.
QByteArray ChecksumAnswer(const QString& checksum, const QString& format = QStringLiteral("1.0"),
                          const QString& eulaID = QStringLiteral("\"EU-1\""))
{
    // One call with three arguments fills the places in a single pass, so a percent sign inside a
    // value is not taken for a place.
    return QStringLiteral(R"({"Checksum":"%1","Region":"United States","EULAID":%2,"PayloadFormat":"%3"})")
        .arg(checksum, eulaID, format)
        .toUtf8();
}

// The text is not escaped, so it must hold no quote or backslash; base64 text has neither.
QByteArray PayloadAnswer(const QString& payload)
{
    return QStringLiteral(R"({"Payload":"%1"})").arg(payload).toUtf8();
}

class AgreementUpdateTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        UseProductServerAt(server.Port());
        app().ReferenceHelper()->CheckReferenceFiles();
        // The mark is set to True and written out first, so that a check that clears it shows both
        // in memory and in the file.
        app().ApplicationData()->SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("True"));
        app().ApplicationData()->WriteAppData();
        carried = ReadFile(Agreement());
        // Comparing with an empty agreement would prove little, so the set-up stops here.
        ASSERT_FALSE(carried.isEmpty());
    }
    QString Agreement() const
    {
        return QDir(app().ReferenceHelper()->agreementFilesFolder).filePath(QStringLiteral("EULA.html"));
    }
    QStringList AgreementFolder() const
    {
        // Lists the whole folder rather than looking for one name, so a leftover download beside
        // the agreement shows up too. Hidden entries are not listed.
        return QDir(app().ReferenceHelper()->agreementFilesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QByteArray AppDataFile() const
    {
        return ReadFile(QDir(app().AppDataFolder()).filePath(QStringLiteral("Tavrin AppData.txt")));
    }
    QString AppData(const char* key) const { return app().ApplicationData()->GetAppDataString(QString::fromLatin1(key)); }
    // The check on this thread; the server answers from its own.
    void Check() { check.CheckEULAUpdate(app().AgreementCheckInputs()); }
    // Holds the state from SetUp against the present one: the agreement's bytes, the files beside
    // it, the stored checksum and the acceptance. The last is looked up in memory and in the file,
    // where the newlines on both sides make the search match a whole line.
    void ExpectNothingChanged(const std::string& why)
    {
        SCOPED_TRACE(why);
        EXPECT_EQ(ReadFile(Agreement()), carried);
        EXPECT_EQ(AgreementFolder(), QStringList({"EULA.html"}));
        EXPECT_EQ(AppData("p5"), ReferenceHelperClass::CarriedAgreementChecksum());
        EXPECT_EQ(AppData("AcceptedEULA"), u"True");
        EXPECT_TRUE(AppDataFile().contains("\nAcceptedEULA,True\n"));
    }

    // Members are destroyed in reverse order, so the check goes before the server it talks to.
    LoopbackHTTPServer server;
    CheckEULAUpdateThreadClass check;
    QByteArray carried;
};

TEST_F(AgreementUpdateTest, ANewerAgreementIsFetchedVerifiedInstalledAndItsAcceptanceCleared)
{
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum, QStringLiteral("1.0"), QStringLiteral("42"))));
    server.Then(LoopbackHTTPServer::Answer(PayloadAnswer(Payload)));
    Check();
    EXPECT_TRUE(check.Finished);

    ASSERT_EQ(server.RequestCount(), 2);
    EXPECT_EQ(server.Body(0),
              R"({"command":"GetCurrentEULAPayloadChecksum","ProductName":"Tavrin","Region":"United States"})");
    // A number given as the identifier goes back as text.
    EXPECT_EQ(server.Body(1), R"({"command":"GetCurrentEULAPayloadbyID","EULAID":"42"})");

    EXPECT_EQ(AgreementFolder(), QStringList({"EULA.html"}));
    // The installed file has one newline more than the decoded document.
    EXPECT_EQ(ReadFile(Agreement()), NewAgreement + "\n");
    EXPECT_EQ(AppData("p5"), Checksum);
    EXPECT_FALSE(app().ApplicationData()->GetAppDataBoolean(QStringLiteral("AcceptedEULA")));
    const QByteArray file = AppDataFile();
    EXPECT_TRUE(file.contains("\nAcceptedEULA,False\n")) << file.constData();
    EXPECT_TRUE(file.contains("\np5," + Checksum.toLatin1() + "\n")) << file.constData();

    // The same agreement offered again is not fetched.
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum.toLower())));
    // Only a checksum reply is queued here. The count goes from 2 to 3, where fetching the
    // document again would have made it 4.
    Check();
    EXPECT_EQ(server.RequestCount(), 3);
    EXPECT_EQ(ReadFile(Agreement()), NewAgreement + "\n");
}

TEST_F(AgreementUpdateTest, AChecksumInLowerCaseStillMatchesAndIsKeptAsReceived)
{
    // The stored p5 is the server's own text, not a digest computed again: the assertion below
    // expects lower case, though MD5 here gives upper case.
    const QString lower = Checksum.toLower();
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(lower)));
    server.Then(LoopbackHTTPServer::Answer(PayloadAnswer(Payload)));
    Check();
    EXPECT_EQ(ReadFile(Agreement()), NewAgreement + "\n");
    EXPECT_EQ(AppData("p5"), lower);
}

TEST_F(AgreementUpdateTest, WhatEndsTheCheckWithNothingChanged)
{
    const QString carriedChecksum = ReferenceHelperClass::CarriedAgreementChecksum();
    // The checksum offered with this text is computed from the text itself. The digest therefore
    // matches, and only the decoding can refuse the payload; the case with the single character
    // "P" works the same way.
    const QString notBase64 = QStringLiteral("@@not base64@@");
    struct Case {
        const char* name;
        QList<Reply> replies;
        // How many requests this case adds: 1 when the check ends at the checksum answer, 2 when
        // it also asked for the document.
        qsizetype requests;
    } cases[] = {
        {"the agreement on disk, in other letter case",
         {LoopbackHTTPServer::Answer(ChecksumAnswer(carriedChecksum.toLower()))}, 1},
        {"payload format 1.1", {LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum, QStringLiteral("1.1")))}, 1},
        {"no payload format", {LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum, QString()))}, 1},
        {"no answer", {LoopbackHTTPServer::Hangup()}, 1},
        {"no answer object", {LoopbackHTTPServer::Answer("[]")}, 1},
        {"no document", {LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum)), LoopbackHTTPServer::Hangup()}, 2},
        {"a digest that is not the checksum",
         {LoopbackHTTPServer::Answer(ChecksumAnswer(MD5(QStringLiteral("another agreement")))),
          LoopbackHTTPServer::Answer(PayloadAnswer(Payload))},
         2},
        {"a payload of one character",
         {LoopbackHTTPServer::Answer(ChecksumAnswer(MD5(QStringLiteral("P")))),
          LoopbackHTTPServer::Answer(PayloadAnswer(QStringLiteral("P")))},
         2},
        {"a payload that is not base64",
         {LoopbackHTTPServer::Answer(ChecksumAnswer(MD5(notBase64))),
          LoopbackHTTPServer::Answer(PayloadAnswer(notBase64))},
         2},
    };
    // The server counts over all cases, so the expected total is summed up: the first five cases
    // bring it to 5, and the four that ask for the document to 7, 9, 11 and 13.
    qsizetype sent = 0;
    for (const Case& c : cases) {
        for (const Reply& reply : c.replies) server.Then(reply);
        Check();
        EXPECT_TRUE(check.Finished) << c.name;
        sent += c.requests;
        EXPECT_EQ(server.RequestCount(), sent) << c.name;
        ExpectNothingChanged(c.name);
    }
}

// A missing member is told apart from a refused answer: the error leaves CheckEULAUpdate and
// Finished stays false, where the cases above end with it true. Member names are matched by letter
// case, so "payload" does not stand in for "Payload".
TEST_F(AgreementUpdateTest, AnAnswerWithoutAMemberStopsTheCheckWithAnErrorAndFinishedFalse)
{
    struct Case {
        const char* name;
        QList<Reply> replies;
    } cases[] = {
        {"no Region",
         {LoopbackHTTPServer::Answer(QStringLiteral(R"({"Checksum":"%1","EULAID":"1","PayloadFormat":"1.0"})")
                                         .arg(Checksum)
                                         .toUtf8())}},
        {"no Checksum", {LoopbackHTTPServer::Answer("{}")}},
        {"no Payload", {LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum)), LoopbackHTTPServer::Answer(R"({"payload":"x"})")}},
    };
    for (const Case& c : cases) {
        for (const Reply& reply : c.replies) server.Then(reply);
        EXPECT_THROW(Check(), ProductServerAnswer::MissingMemberError) << c.name;
        EXPECT_FALSE(check.Finished) << c.name;
        ExpectNothingChanged(c.name);
        // Put back by hand because the error left it false. Otherwise the next expectation of
        // false could pass on the old value.
        check.Finished = true;
    }

    // On its thread the error ends the run; the thread stays marked busy.
    server.Then(LoopbackHTTPServer::Answer("{}"));
    // The thread gets its inputs before it starts. Finished is true at this point, so finding it
    // false after the wait shows that the run itself changed it.
    check.Hold(app().AgreementCheckInputs());
    check.start();
    ASSERT_TRUE(check.wait(20000));
    EXPECT_FALSE(check.Finished);
    ExpectNothingChanged("on the thread");
}

TEST_F(AgreementUpdateTest, ADownloadThatCannotBeWrittenLeavesTheAgreementAndItsAcceptanceAlone)
{
    const QString folder = app().ReferenceHelper()->agreementFilesFolder;
    // Without the folder the write fails although both answers are good. The check must not create
    // the folder again, and the stored checksum must stay the carried one, or a later check would
    // take the new agreement for installed.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    server.Then(LoopbackHTTPServer::Answer(ChecksumAnswer(Checksum)));
    server.Then(LoopbackHTTPServer::Answer(PayloadAnswer(Payload)));
    Check();
    EXPECT_TRUE(check.Finished);
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(AppData("p5"), ReferenceHelperClass::CarriedAgreementChecksum());
    EXPECT_EQ(AppData("AcceptedEULA"), u"True");
}

}  // namespace
