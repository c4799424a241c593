/*
 * Reads single members out of the server's parsed answer, as raw values, text or integers. A
 * missing member throws, naming the member, except in the optional integer form, which checks
 * first and returns none.
 */
#include "data/ProductServerAnswer.h"

#include "base/NumberText.h"
#include "base/JSONValue.h"

namespace ProductServerAnswer {

MissingMemberError::MissingMemberError(const QString& member)
    : std::runtime_error(QStringLiteral("the product server's answer has no member \"%1\"").arg(member).toStdString())
{
}

QString UnreadableAnswerMessage()
{
    return QStringLiteral("The server's answer could not be read.");
}

QVariant Member(const RecordDictionary& answer, const QString& name)
{
    if (!answer.HasKey(name)) throw MissingMemberError(name);
    return answer.Value(name);
}

QString MemberText(const RecordDictionary& answer, const QString& name)
{
    return JSONValue::Text(Member(answer, name));
}

std::int32_t MemberInteger(const RecordDictionary& answer, const QString& name)
{
    // Text gives its leading number; other types go through QVariant, which yields 0 for what it
    // cannot convert.
    const QVariant value = Member(answer, name);
    if (value.typeId() == QMetaType::QString) return ToInt32(NumberText::LeadingNumber(value.toString()));
    return ToInt32(value.toDouble());
}

std::optional<std::int32_t> MemberIntegerIfThere(const RecordDictionary& answer, const QString& name)
{
    // Only absence gives none: a member that is there but holds no number still goes through
    // MemberInteger.
    if (!answer.HasKey(name)) return std::nullopt;
    return MemberInteger(answer, name);
}

}  // namespace ProductServerAnswer
