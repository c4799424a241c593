#include "app/App.h"
#include "data/ConfigurationClass.h"
#include "data/ExchangeFailure.h"
#include "data/HTTPSocketClient.h"
#include "data/NetworkHelperClass.h"
#include "support/AppFixture.h"
#include "support/LoopbackHTTPServer.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

using Kind = ExchangeFailure::Kind;

// The product server's answer may hold a body of up to 16 MB, whatever its
// headers hold: the limit counts the body, the part the program reads.
class AnswerSizeLimitTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        UseProductServerAt(server.Port());
    }
    QString AnswerFile() const { return QDir(app().AppDataFolder()).filePath(QStringLiteral("QueryResult.tmp")); }

    // One JSON object of exactly that many bytes, most of them its padding.
    static constexpr QByteArrayView Open = R"({"CurrentMajorVersion":1,"Padding":")";
    static constexpr QByteArrayView Close = R"("})";
    static qsizetype PaddingOf(qsizetype bytes) { return bytes - Open.size() - Close.size(); }
    static QByteArray ObjectOf(qsizetype bytes)
    {
        return Open.toByteArray() + QByteArray(PaddingOf(bytes), 'a') + Close.toByteArray();
    }
    // Header lines of that many bytes in all, the kind a server adds of its own.
    static QByteArray HeadersOf(qsizetype bytes)
    {
        QByteArray headers;
        for (int n = 0; headers.size() < bytes; ++n) headers += "X-Served-By-" + QByteArray::number(n) + ": cache-node\r\n";
        return headers;
    }

    LoopbackHTTPServer server;
};

TEST_F(AnswerSizeLimitTest, ABodyOfExactlySixteenMegabytesIsReadWhateverTheHeadersAndOneByteMoreIsRefused)
{
    constexpr qsizetype Limit = 16 * 1024 * 1024;
    ASSERT_EQ(HTTPSocketClient::MaximumAnswerBytes, Limit);
    struct Case {
        const char* name;
        qsizetype body;
        // Header bytes beside the status line and Content-Length.
        qsizetype headers;
        bool saysLength;
        bool read;
    } cases[] = {
        {"16 MB behind 8 KB of headers, its length given", Limit, 8 * 1024, true, true},
        {"16 MB behind 64 KB of headers, running to the end of the connection", Limit, 64 * 1024, false, true},
        {"16 MB and a byte, its length given", Limit + 1, 0, true, false},
        {"16 MB and a byte behind 8 KB of headers, no length", Limit + 1, 8 * 1024, false, false},
        {"a small answer behind 1 MB of headers", 64, 1024 * 1024, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = ObjectOf(c.body);
        ASSERT_EQ(body.size(), c.body);
        QByteArray answer = "HTTP/1.0 200 OK\r\n" + HeadersOf(c.headers);
        if (c.saysLength) answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        server.Then(LoopbackHTTPServer::Raw(answer + "\r\n" + body));

        ExchangeFailure failure(Kind::Stopped);
        const std::optional<RecordDictionary> got = app().NetworkHelper()->GetHTTPRequestCommand(
            QStringLiteral("GetCurrentApplicationVersion"), std::nullopt, false, failure);
        if (c.read) {
            ASSERT_TRUE(got.has_value()) << failure.Reason().toStdString();
            EXPECT_EQ(failure.What(), Kind::None);
            EXPECT_EQ(got->Value(QStringLiteral("CurrentMajorVersion")).toInt(), 1);
            EXPECT_EQ(got->Value(QStringLiteral("Padding")).toString().size(), PaddingOf(c.body));
            EXPECT_EQ(QFileInfo(AnswerFile()).size(), c.body) << "the body alone, whole";
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_EQ(failure.What(), Kind::TooLarge);
            EXPECT_EQ(failure.Reason(), u"The answer is larger than the program reads (16 MB).");
        }
    }
    EXPECT_EQ(server.RequestCount(), qsizetype(std::size(cases)));
}

// A header block that never ends is no answer either: the client stops
// reading it past the limit instead of filling the memory.
TEST_F(AnswerSizeLimitTest, AHeaderBlockWithoutEndIsRefusedPastTheLimit)
{
    const QByteArray endless = "HTTP/1.0 200 OK\r\n" + QByteArray(HTTPSocketClient::MaximumHeaderBytes + 1, 'h');
    server.Then(LoopbackHTTPServer::Raw(endless));
    ExchangeFailure failure;
    EXPECT_FALSE(app().NetworkHelper()->GetHTTPRequestCommand(QStringLiteral("GetCurrentApplicationVersion"),
                                                              std::nullopt, false, failure));
    EXPECT_EQ(failure.What(), Kind::TooLarge);
}

}  // namespace
