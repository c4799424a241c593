#pragma once

#include "base/RecordDictionary.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Reading the members of a product-server answer. A member the answer lacks
// is an error that ends the caller's operation; a window that asked tells the
// user UnreadableAnswerMessage, and a background check just ends.
namespace ProductServerAnswer {

class MissingMemberError : public std::runtime_error {
public:
    explicit MissingMemberError(const QString& member);
};

// What the user is told when an answer lacks a member the command needs: the
// server's fault, not the program's, so it is never offered as a crash report.
QString UnreadableAnswerMessage();

// The member's value; throws MissingMemberError when it is not there.
QVariant Member(const RecordDictionary& answer, const QString& name);
// As text: a string as it is, a number as its shortest text ("42").
QString MemberText(const RecordDictionary& answer, const QString& name);
// As a whole number: a number truncated, a text by the number it begins with.
std::int32_t MemberInteger(const RecordDictionary& answer, const QString& name);
// The same, or nothing when the answer lacks the member.
std::optional<std::int32_t> MemberIntegerIfThere(const RecordDictionary& answer, const QString& name);

}  // namespace ProductServerAnswer
