/*
 * Turns the kind of a failed exchange, with its detail, file and time-out, into the sentence shown
 * to the user.
 */
#include "data/ExchangeFailure.h"

#include "base/WholeFile.h"

#include <QDir>

namespace {

// The system's words inside a sentence of ours: without their own full stop.
QString Inner(const QString& words)
{
    // "Permission denied." becomes "Permission denied", so the sentence around it ends in one full
    // stop, not two.
    return words.endsWith(u'.') ? words.chopped(1) : words;
}

}  // namespace

QString ExchangeFailure::Reason() const
{
    // Worded before the switch because two kinds use it: 1 gives "1 second", 0 gives "0 seconds".
    // The field starts at 0, so SetTimeoutSeconds has to come before Reason for these kinds.
    const QString seconds = timeoutSeconds_ == 1 ? QStringLiteral("1 second")
                                                 : QStringLiteral("%1 seconds").arg(timeoutSeconds_);
    // Without a default case, a compiler that warns of unhandled enumerators points out a new Kind
    // that has no sentence yet.
    switch (kind_) {
    case Kind::None:
        return {};
    case Kind::NoTarget:
        return QStringLiteral("The server's address \"%1\" names no host or no port.").arg(detail_);
    case Kind::NoTime:
        return QStringLiteral("The time-out for the server, %1, leaves no time for an answer.").arg(seconds);
    case Kind::HostNotFound:
        return QStringLiteral("The server's host was not found.");
    case Kind::ConnectionRefused:
        return QStringLiteral("The server refused the connection.");
    case Kind::ConnectionFailed:
        return QStringLiteral("The connection to the server failed: %1.").arg(Inner(detail_));
    case Kind::TimedOut:
        return QStringLiteral("The request timed out after %1.").arg(seconds);
    case Kind::ClosedEarly:
        return QStringLiteral("The connection closed before the answer ended.");
    case Kind::TooLarge:
        return QStringLiteral("The answer is larger than the program reads (%1).")
            .arg(WholeFile::SizeText(LargestAnswerBytes));
    case Kind::NotAnObject:
        return QStringLiteral("The answer could not be read: it is not one JSON object.");
    case Kind::AnswerNotWritten:
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        return QStringLiteral("The answer could not be written to \"%1\": %2.")
            .arg(QDir::toNativeSeparators(file_), Inner(detail_));
    case Kind::AnswerNotRead:
        return QStringLiteral("The answer could not be read back from \"%1\": %2.")
            .arg(QDir::toNativeSeparators(file_), Inner(detail_));
    case Kind::Stopped:
        return QStringLiteral("The program is ending.");
    case Kind::GivenUp:
        return QStringLiteral("The request gave way to the user's.");
    case Kind::UnderWay:
        return QStringLiteral("An earlier request to the server is still under way.");
    }
    // Reached only by a value outside the enumeration.
    return {};
}
