/*
 * Checks the sentence that each kind of exchange failure gives the user. One table pairs each kind
 * with a failure built for it and the exact text expected, and a single loop compares kind, failed
 * state and text. The table must follow the order of the enum, because a row's index is compared
 * with the kind's number.
 */
#include "data/ExchangeFailure.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Kind = ExchangeFailure::Kind;

// Every failure of an exchange has its own sentence, so the user can tell
// which it was; nothing failed says nothing.
TEST(ExchangeFailureTest, EachFailureHasItsOwnReason)
{
    // What is held apart from Failure so that the kind the object reports can be compared with the
    // one intended.
    struct Case {
        Kind What;
        ExchangeFailure Failure;
        QString Reason;
    };
    // The time-out is not a constructor argument, so the kinds whose sentence names the seconds
    // get it through the setter.
    auto timed = [](Kind kind, int seconds) {
        ExchangeFailure failure(kind);
        failure.SetTimeoutSeconds(seconds);
        return failure;
    };
    // The second constructor argument is the detail put into the sentence, the third the file's
    // path. A detail gets a closing full stop, but one that already ends in a full stop, as in the
    // AnswerNotRead row, gets no second one.
    const Case cases[] = {
        {Kind::None, ExchangeFailure(), QString()},
        {Kind::NoTarget, ExchangeFailure(Kind::NoTarget, QStringLiteral("127.0.0.1:")),
         QStringLiteral("The server's address \"127.0.0.1:\" names no host or no port.")},
        {Kind::NoTime, timed(Kind::NoTime, 0),
         QStringLiteral("The time-out for the server, 0 seconds, leaves no time for an answer.")},
        {Kind::HostNotFound, ExchangeFailure(Kind::HostNotFound), QStringLiteral("The server's host was not found.")},
        {Kind::ConnectionRefused, ExchangeFailure(Kind::ConnectionRefused),
         QStringLiteral("The server refused the connection.")},
        {Kind::ConnectionFailed, ExchangeFailure(Kind::ConnectionFailed, QStringLiteral("Network unreachable")),
         QStringLiteral("The connection to the server failed: Network unreachable.")},
        {Kind::TimedOut, timed(Kind::TimedOut, 30), QStringLiteral("The request timed out after 30 seconds.")},
        {Kind::ClosedEarly, ExchangeFailure(Kind::ClosedEarly),
         QStringLiteral("The connection closed before the answer ended.")},
        {Kind::TooLarge, ExchangeFailure(Kind::TooLarge),
         QStringLiteral("The answer is larger than the program reads (16 MB).")},
        {Kind::NotAnObject, ExchangeFailure(Kind::NotAnObject),
         QStringLiteral("The answer could not be read: it is not one JSON object.")},
        {Kind::AnswerNotWritten,
         ExchangeFailure(Kind::AnswerNotWritten, QStringLiteral("No space left on device"), QStringLiteral("/d/QueryResult.tmp")),
         QStringLiteral("The answer could not be written to \"/d/QueryResult.tmp\": No space left on device.")},
        {Kind::AnswerNotRead,
         ExchangeFailure(Kind::AnswerNotRead, QStringLiteral("The file is not an ordinary file."),
                         QStringLiteral("/d/QueryResult.tmp")),
         QStringLiteral("The answer could not be read back from \"/d/QueryResult.tmp\": The file is not an ordinary file.")},
        {Kind::Stopped, ExchangeFailure(Kind::Stopped), QStringLiteral("The program is ending.")},
        {Kind::GivenUp, ExchangeFailure(Kind::GivenUp), QStringLiteral("The request gave way to the user's.")},
        {Kind::UnderWay, ExchangeFailure(Kind::UnderWay),
         QStringLiteral("An earlier request to the server is still under way.")},
    };
    // One case for each kind, in the order they are declared.
    ASSERT_EQ(std::size(cases), std::size_t(Kind::UnderWay) + 1);
    // A set keeps equal texts once, so two kinds sharing a sentence would make it smaller than the
    // table. The empty reason of None counts as one entry.
    QSet<QString> reasons;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Reason.toStdString());
        EXPECT_EQ(std::size_t(c.What), i);
        EXPECT_EQ(c.Failure.What(), c.What);
        EXPECT_EQ(c.Failure.Failed(), c.What != Kind::None);
        EXPECT_EQ(c.Failure.Reason(), c.Reason);
        reasons.insert(c.Failure.Reason());
    }
    EXPECT_EQ(reasons.size(), qsizetype(std::size(cases))) << "no two failures say the same";
    // One second takes the singular, whereas the table's 0 and 30 take the plural.
    EXPECT_EQ(timed(Kind::TimedOut, 1).Reason(), u"The request timed out after 1 second.");
}

}  // namespace
