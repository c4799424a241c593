/*
 * Runs the server client and the reference-file helper in a temporary folder, against a loopback
 * HTTP server and recorders for messages and windows, so that each effect is read back from what
 * was sent, written, shown or told. The fixture loads the configuration and the application data
 * into one environment before a test builds its client or helper. Tests then change that
 * environment under the living object and expect the next call to follow. A test that exchanges
 * with the server opens the gate first, then writes the server's port into the configuration.
 */
#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/NetworkHelperClass.h"
#include "data/ReferenceHelperClass.h"
#include "data/ServerExchangeGate.h"
#include "support/LoopbackHTTPServer.h"
#include "support/OwnCollaborators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

// The product-server client and the reference files work from the messages
// and the environment they are handed, whatever the application object holds.
namespace {

class ServerHelperCollaborators : public ::testing::Test {
protected:
    // The folder is set before the two loads, because loading a settings file makes it in the
    // environment's folder. The environment gets a plain pointer to the application data, which
    // stays the fixture's own.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        environment.Folder = folder.path();
        environment.Configurations = std::make_shared<ConfigurationClass>(messages, environment, environment);
        ASSERT_TRUE(environment.Configurations->GetConfigurations());
        ASSERT_TRUE(applicationData.GetAppData());
        environment.ApplicationData = &applicationData;
    }

    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // The configuration names the loopback server, answering within 10 s.
    void UseServer(const LoopbackHTTPServer& server)
    {
        environment.Configurations->SetValue(QStringLiteral("ProductServerAddress"), QStringLiteral("127.0.0.1"));
        environment.Configurations->SetValue(QStringLiteral("ProductServerPort"), QString::number(server.Port()));
        environment.Configurations->SetValue(QStringLiteral("ProductServerRequestTimeout"), QStringLiteral("10"));
    }
    // Exchanges may run while it lives; the gate is left as the test found it.
    struct OpenGate {
        // Initialized before the constructor's body runs, so it holds the state from before
        // AllowChecks.
        bool stopped = ServerExchangeGate::Stopped();
        OpenGate() { ServerExchangeGate::AllowChecks(); }
        ~OpenGate()
        {
            // The empty list gives the stop no thread to wait for.
            if (stopped) ServerExchangeGate::StopChecks([] { return QList<QThread*>(); });
        }
    };

    // Declared first and so destroyed last: the folder outlives the objects that work in it.
    QTemporaryDir folder;
    OwnAppEnvironment environment;
    RecordedUserMessages messages;
    RecordedReferenceWindows windows;
    // Built from messages and environment, so it has to stay declared after both.
    ApplicationDataClass applicationData {messages, environment, environment};
};

TEST_F(ServerHelperCollaborators, TheRequestCarriesTheAddressesTheEnvironmentHoldsAtEachRequest)
{
    NetworkHelperClass client(environment);
    EXPECT_EQ(client.GetJSONStr(QStringLiteral("X"), std::nullopt, true),
              QStringLiteral(R"({"command":"X","pw":"vemo","MACAddress":"0A:1B:2C:3D:4E:5F","IPAddress":"192.0.2.1"})"));
    // The client is not built anew: addresses kept from its construction would give the first JSON
    // again.
    environment.MAC = QStringLiteral("52:54:00:12:34:56");
    environment.IP = QStringLiteral("10.0.2.15");
    EXPECT_EQ(client.GetJSONStr(QStringLiteral("X"), std::nullopt, true),
              QStringLiteral(R"({"command":"X","pw":"vemo","MACAddress":"52:54:00:12:34:56","IPAddress":"10.0.2.15"})"));
}

TEST_F(ServerHelperCollaborators, TheExchangeGoesToTheServerTheHandedConfigurationNamesAndAnswersInItsFolder)
{
    const OpenGate gate;
    LoopbackHTTPServer server;
    UseServer(server);
    // Set before the request, since the call below returns only with the answer read.
    server.Then(LoopbackHTTPServer::Answer(R"({"Version":"1.2.0"})"));
    NetworkHelperClass client(environment);

    const std::optional<RecordDictionary> answer = client.GetHTTPRequestCommand(QStringLiteral("Y"), false);

    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Value(QStringLiteral("Version")).toString(), u"1.2.0");
    ASSERT_EQ(server.RequestCount(), 1);
    // With false as the second argument the command goes alone, without the addresses.
    EXPECT_EQ(server.Body(0), R"({"command":"Y"})");
    EXPECT_EQ(client.GetQueryFilePath(), PathOf(QStringLiteral("QueryResult.tmp")));

    // Without a configuration there is nobody to ask.
    environment.Configurations.reset();
    // The count covers the server's whole life, so the 1 after this call is still the first
    // request: nothing more was sent.
    EXPECT_FALSE(client.GetHTTPRequestCommand(QStringLiteral("Y"), false));
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(ServerHelperCollaborators, TheWaitForTheAnswerIsShownThroughTheEnvironment)
{
    const OpenGate gate;
    LoopbackHTTPServer server;
    UseServer(server);
    // Looked at by the server once the request is in, before it answers.
    std::atomic<int> showingWhileAnswered = -1;
    server.Otherwise([&](const QByteArray&) {
        showingWhileAnswered = environment.Wait.Showing.load();
        return LoopbackHTTPServer::Answer(R"({"ok":1})");
    });
    NetworkHelperClass client(environment);

    EXPECT_TRUE(client.GetHTTPRequestCommand(QStringLiteral("Y"), false));
    EXPECT_EQ(showingWhileAnswered, 1);
    // Shown counts the waits begun and stays at 1, while Showing goes back from 1 to 0 when the
    // wait ends.
    EXPECT_EQ(environment.Wait.Shown, 1);
    EXPECT_EQ(environment.Wait.Showing, 0) << "ended with the exchange";

    // Without a configuration there is nothing to wait for.
    environment.Configurations.reset();
    EXPECT_FALSE(client.GetHTTPRequestCommand(QStringLiteral("Y"), false));
    EXPECT_EQ(environment.Wait.Shown, 1);
}

TEST_F(ServerHelperCollaborators, TheAgreementIsShownAndAskedForInTheHandedWindows)
{
    ReferenceHelperClass helper(messages, environment, environment, windows);
    // Puts the agreement on disk first, for the windows below to show its text.
    helper.CheckReferenceFiles();

    helper.ShowEULA();
    ASSERT_EQ(windows.Shown, QStringList({"End User License Agreement"}));
    EXPECT_TRUE(windows.Texts[0].contains(u"License"));
    EXPECT_EQ(windows.Folders[0], helper.agreementFilesFolder);

    // Refused: nothing is stored.
    const QString asked = QStringLiteral("accept: You must read and accept the End User License Agreement to continue");
    // The recorder refuses until Accepts is set. Shown grows from 1 to 2 here, to 3 with the
    // acceptance, and stays at 3 once the answer is stored.
    EXPECT_FALSE(helper.ShowEULAForAcceptance());
    EXPECT_EQ(windows.Shown.last(), asked);
    EXPECT_EQ(windows.Texts.last(), windows.Texts.first()) << "the agreement on disk";
    EXPECT_FALSE(applicationData.GetAppDataBoolean(QStringLiteral("AcceptedEULA")));

    windows.Accepts = true;
    EXPECT_TRUE(helper.ShowEULAForAcceptance());
    EXPECT_EQ(applicationData.GetAppDataString(QStringLiteral("AcceptedEULA")), u"True");
    EXPECT_EQ(windows.Shown.size(), 3);

    // Accepted once, it is not asked again.
    EXPECT_TRUE(helper.ShowEULAForAcceptance());
    EXPECT_EQ(windows.Shown.size(), 3);
    EXPECT_TRUE(messages.Told.isEmpty());
}

TEST_F(ServerHelperCollaborators, TheReferenceFilesAreWrittenInTheEnvironmentsFolderAndRecordedInItsApplicationData)
{
    ReferenceHelperClass helper(messages, environment, environment, windows);
    helper.CheckReferenceFiles();
    EXPECT_EQ(helper.referenceFilesFolder, PathOf(QStringLiteral("Reference Files")));
    EXPECT_TRUE(helper.AgreementOnDisk());
    // The checksum recorded under this key is that of the agreement the program carries, which
    // ties the record to the file just written.
    EXPECT_EQ(applicationData.GetAppDataString(QStringLiteral("p5")), ReferenceHelperClass::CarriedAgreementChecksum());
    // A new application data file starts at "0", so another value shows that the copying recorded
    // its version.
    EXPECT_NE(applicationData.GetAppDataString(QStringLiteral("ReferenceVersion")), u"0");
    EXPECT_TRUE(QFile::exists(PathOf(QStringLiteral("Own AppData.txt"))));
    EXPECT_TRUE(messages.Told.isEmpty());
}

TEST_F(ServerHelperCollaborators, AReferenceFileThatCannotBeWrittenIsToldThroughTheHandedMessages)
{
    // A plain file where the data folder is said to be, so no folder can be made in it.
    ReferenceHelperClass helper(messages, environment, environment, windows);
    // Changed only now, after SetUp has loaded the application data from the real folder, so that
    // the copying alone meets the bad path.
    environment.Folder = PathOf(QStringLiteral("elsewhere"));
    {
        // The inner scope closes the file, leaving it on disk under the folder's name before the
        // copying starts.
        QFile blocker(environment.Folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    helper.CopyReferenceFiles();

    // One message stands for the whole failed copy. Only its fixed beginning is compared, as the
    // rest varies with the error.
    ASSERT_EQ(messages.Told.size(), 1);
    EXPECT_TRUE(messages.Told.front().startsWith(QStringLiteral("sheet: Error writing the reference files: ")))
        << messages.Told.front().toStdString();
    // Still the default: a failed copy does not count as an installed version.
    EXPECT_EQ(applicationData.GetAppDataString(QStringLiteral("ReferenceVersion")), u"0");
}

}  // namespace
