/*
 * Loads the network module at run time and checks both outcomes: a pointer to its calls, or null
 * with a reason written to the text the caller passes in. The real module is also asked for this
 * machine's interfaces, while the failing loads use paths in a temporary folder.
 */
#include "data/NetworkModule.h"
#include "network/NetworkCalls.h"
#include "support/NotOrdinaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NetworkModule, TheProgramsModuleGivesItsCallsAndListsTheLoopback)
{
    QString failure;
    const NetworkCalls* network = NetworkModule::Calls(&failure);
    // Ends the test on null, since the calls are used further down.
    ASSERT_NE(network, nullptr) << failure.toStdString();
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_TRUE(QFileInfo(NetworkModule::Path()).isFile()) << NetworkModule::Path().toStdString();
    // Loaded once: the same calls every time.
    EXPECT_EQ(NetworkModule::Calls(), network);
    EXPECT_EQ(NetworkModule::Load(NetworkModule::Path(), &failure), network);
    const QList<NetworkInterfaceInfo> interfaces = network->Interfaces();
    // Looks for one match anywhere in the list, because the other interfaces and their order
    // depend on the machine.
    EXPECT_TRUE(std::any_of(interfaces.cbegin(), interfaces.cend(), [](const NetworkInterfaceInfo& item) {
        return item.Loopback && item.IPv4Addresses.contains(QStringLiteral("127.0.0.1"));
    }));
}

TEST(NetworkModule, AModuleThatCannotBeLoadedIsToldByItsNameAndWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("libtavrin_network.so"));
    const QString text = folder.filePath(QStringLiteral("text.so"));
    {
        // The block closes the file, so its bytes are written before the loader looks at it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    // A pipe would hold the loader for ever: it is refused unopened.
    const QString pipe = folder.filePath(QStringLiteral("pipe.so"));
    MakePipe(pipe);
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {missing, "there is no such file."},
        {text, "text.so"},
        {pipe, "is not an ordinary file."},
        {folder.path(), "is not an ordinary file."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        QString failure;
        EXPECT_EQ(NetworkModule::Load(test.path, &failure), nullptr);
        // The reason starts with the full path in every case. Only the part after it depends on
        // what was found there.
        EXPECT_TRUE(failure.startsWith(QStringLiteral("The network module \"%1\" could not be loaded: ").arg(test.path)))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(test.says))) << failure.toStdString();
    }
}

}  // namespace
