/*
 * Checks the system report, the naming of operating system versions, the choice of network
 * identity and the texts made from the clock. The fixture's systemInfo and clock stand in for the
 * machine, so a case sets their fields and then asks the application for the result. Network
 * details are read on the first request and then kept, so the interfaces must be set before
 * anything asks for an address. InterfaceReads counts those reads and shows when the kept values
 * were used.
 */
#include "app/App.h"
#include "support/AppFixture.h"

#include <thread>
#include <vector>

namespace {

class SystemReportTest : public AppFixture {};

TEST_F(SystemReportTest, TenLinesFromTheSystemsValues)
{
    // Fixes the line end so that the expected text does not depend on the platform's own.
    app().SetLineTerminator(QStringLiteral("\n"));
    app().SetMACAddress(QStringLiteral("52:54:00:12:34:56"));
    app().SetIPAddress(QStringLiteral("10.0.2.15"));
    systemInfo->Brand = QStringLiteral("Intel(R) Xeon(R) CPU");
    EXPECT_EQ(app().GetSystemReport(),
              "OS: Linux 6.1.0\n"
              "CPU: Intel(R) Xeon(R) CPU\n"
              "CPU speed (Ghz): 2.400\n"
              "Number of cores: 4\n"
              "CPU main bus speed (MHz): 100.000\n"
              "Installed ram (MB): 4096\n"
              "Logical ram (MB): 6144\n"
              "Available ram (MB): 1536\n"
              "MAC address: 52:54:00:12:34:56\n"
              "IP address: 10.0.2.15\n");
}

TEST_F(SystemReportTest, UnreadableValuesAndNoNetworkLeaveTheirDefaults)
{
    app().SetLineTerminator(QStringLiteral("\n"));
    // Each version part that cannot be read counts as 0 on its own, which gives 0.0.0 here.
    systemInfo->Major.reset();
    systemInfo->Minor.reset();
    systemInfo->BugFix.reset();
    const QString report = app().GetSystemReport();
    EXPECT_TRUE(report.startsWith(u"OS: Linux 0.0.0\n"));
    EXPECT_TRUE(report.endsWith(u"MAC address: \nIP address: \n"));
    // A value that is not known leaves its label standing, so the report still has ten lines.
    EXPECT_EQ(report.count(u'\n'), 10);
    EXPECT_EQ(app().GetOS(), u"Linux");
}

TEST(MacOSNaming, NamesByVersion)
{
    // Major 10 gives "Mac OSX" plus a name where one is known, so 10.8 has none; 11 and 0 both
    // fall to plain "Mac OS". The texts are compared letter for letter, so a changed spelling in
    // the function must be changed here as well.
    const std::tuple<int, int, int, const char*> cases[] = {
        {10, 7, 5, "Mac OSX Lion 10.7.5"},   {10, 0, 1, "Mac OSX Chetaah 10.0.1"}, {10, 6, 8, "Mac OSX Snow Leopard 10.6.8"},
        {10, 8, 2, "Mac OSX 10.8.2"},        {11, 2, 3, "Mac OS 11.2.3"},          {0, 0, 0, "Mac OS 0.0.0"},
    };
    for (const auto& [major, minor, bugFix, text] : cases)
        EXPECT_EQ(App::MacOSVersionText(major, minor, bugFix), QString::fromLatin1(text));
}

TEST(NetworkIdentity, FirstRealInterfaceNotLoopback)
{
    // The first flag says the interface is up, the second that it is the loopback.
    const NetworkInterfaceInfo loopback {true, true, QStringLiteral("00:00:00:00:00:00"), {QStringLiteral("127.0.0.1")}};
    const NetworkInterfaceInfo down {false, false, QStringLiteral("52:54:00:00:00:01"), {QStringLiteral("10.0.0.1")}};
    const NetworkInterfaceInfo zero {true, false, QStringLiteral("00:00:00:00:00:00"), {QStringLiteral("10.0.0.2")}};
    const NetworkInterfaceInfo real {true, false, QStringLiteral("52:54:00:AB:CD:EF"), {QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.3")}};
    const NetworkInterfaceInfo second {true, false, QStringLiteral("52:54:00:11:11:11"), {QStringLiteral("172.16.0.1")}};
    const NetworkInterfaceInfo noAddress {true, false, QStringLiteral("52:54:00:22:22:22"), {}};

    // The first three are passed over as loopback, down and all-zero hardware address. The fourth
    // wins with the first of its two addresses, and the later usable one is not considered.
    EXPECT_EQ(App::ChooseNetworkIdentity({loopback, down, zero, real, second}),
              std::make_pair(QStringLiteral("52:54:00:AB:CD:EF"), QStringLiteral("192.168.1.5")));
    // An interface without an IP address can still be chosen; its hardware address is returned
    // with an empty text beside it.
    EXPECT_EQ(App::ChooseNetworkIdentity({loopback, noAddress}), std::make_pair(QStringLiteral("52:54:00:22:22:22"), QString()));
    EXPECT_EQ(App::ChooseNetworkIdentity({loopback, down, zero}), std::make_pair(QString(), QString()));
    EXPECT_EQ(App::ChooseNetworkIdentity({}), std::make_pair(QString(), QString()));
}

TEST_F(SystemReportTest, NetworkInfoIsReadWhenFirstAskedFor)
{
    // Listing the interfaces loads the network module: the start does not.
    EXPECT_EQ(systemInfo->InterfaceReads, 0);
    systemInfo->Interfaces = {{true, true, QStringLiteral("00:00:00:00:00:00"), {QStringLiteral("127.0.0.1")}},
                              {true, false, QStringLiteral("52:54:00:AB:CD:EF"), {QStringLiteral("192.168.1.5")}}};
    EXPECT_EQ(app().IPAddress(), u"192.168.1.5");
    EXPECT_EQ(app().HardwareAddress(), u"52:54:00:AB:CD:EF");
    EXPECT_EQ(app().MACAddress(), u"52:54:00:AB:CD:EF");
    EXPECT_EQ(systemInfo->InterfaceReads, 1);

    // Read again only when asked to.
    systemInfo->Interfaces[1].HardwareAddress = QStringLiteral("52:54:00:12:34:56");
    EXPECT_EQ(app().MACAddress(), u"52:54:00:AB:CD:EF");
    // An explicit call reads the interfaces again even though values are already held, taking the
    // count from 1 to 2.
    app().GetNetworkInfo();
    EXPECT_EQ(app().MACAddress(), u"52:54:00:12:34:56");
    EXPECT_EQ(systemInfo->InterfaceReads, 2);
}

TEST_F(SystemReportTest, TheNetworkIdentityIsReadOnceWhicheverThreadAsksFirst)
{
    systemInfo->Interfaces = {{true, false, QStringLiteral("52:54:00:AB:CD:EF"), {QStringLiteral("192.168.1.5")}}};
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes to its own element and the vector never
    // reallocates under them.
    std::vector<QString> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = app().HardwareAddress() + app().NetworkAddress(); });
    for (std::thread& thread : threads) thread.join();
    for (const QString& identity : seen) EXPECT_EQ(identity, u"52:54:00:AB:CD:EF192.168.1.5");
    // Sixteen getter calls from eight threads must share a single read.
    EXPECT_EQ(systemInfo->InterfaceReads, 1);
}

TEST_F(SystemReportTest, UniqueTextsCountSecondsSince1904In64Bits)
{
    clock->Time = QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7));
    // 43863 days from 1 January 1904 to 3 February 2024.
    const double seconds = 43863.0 * 86400 + 9 * 3600 + 5 * 60 + 7;
    // 43863 days are 3789763200 seconds and 9:05:07 adds 32707, which makes 3789795907. A double
    // holds whole numbers of this size exactly, so plain equality is enough.
    EXPECT_EQ(app().GetUniqueIDBySecond(), seconds);
    EXPECT_GT(seconds, 2147483647.0) << "beyond a signed 32-bit count";
    EXPECT_EQ(app().GetUniqueIDBySecondString(), u"3789795907");
    // The file name is the seconds alone: the same within one second, the next one after it.
    EXPECT_EQ(app().GetUniqueFilename(), u"3789795907");
    clock->Time = clock->Time.addMSecs(999);
    // The tick count moves along with the clock to show that it has no part in the file name.
    clock->TickCount += 999;
    EXPECT_EQ(app().GetUniqueFilename(), u"3789795907");
    clock->Time = clock->Time.addMSecs(1);
    EXPECT_EQ(app().GetUniqueFilename(), u"3789795908");
    clock->Time = QDateTime(QDate(2024, 2, 3), QTime(9, 5, 7));

    clock->TickCount = 12345;
    EXPECT_EQ(app().GetUniqueIDString(), u"3789795907.12345");
    // Only the low 32 bits of the tick count are used, so 2^32 + 7 appears as 7.
    clock->TickCount = (std::int64_t(1) << 32) + 7;
    EXPECT_EQ(app().GetUniqueIDString(), u"3789795907.7");
    // Those 32 bits are read as signed: 2^31 + 1 wraps to -2147483647, and the minus sign follows
    // the single dot.
    clock->TickCount = (std::int64_t(1) << 31) + 1;
    EXPECT_EQ(app().GetUniqueIDString().count(u'.'), 1);
    EXPECT_EQ(app().GetUniqueIDString(), u"3789795907.-2147483647");
}

}  // namespace
