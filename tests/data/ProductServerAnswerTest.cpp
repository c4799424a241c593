/*
 * Checks how whole numbers are read from an answer's members, by the call that needs the member
 * and by the one that lets it be absent.
 */
#include "data/ProductServerAnswer.h"

#include <gtest/gtest.h>

TEST(ProductServerAnswer, AWholeNumberIsReadFromANumberOrTheTextItBeginsWithAndAMissingMemberIsTold)
{
    RecordDictionary answer(Qt::CaseSensitive);
    answer.SetValue(QStringLiteral("ReportNumber"), 42);
    // A fraction is cut off and not rounded: 7.9 gives 7.
    answer.SetValue(QStringLiteral("Fraction"), 7.9);
    answer.SetValue(QStringLiteral("Text"), QStringLiteral("17 apples"));

    EXPECT_EQ(ProductServerAnswer::MemberInteger(answer, QStringLiteral("ReportNumber")), 42);
    EXPECT_EQ(ProductServerAnswer::MemberInteger(answer, QStringLiteral("Fraction")), 7);
    EXPECT_EQ(ProductServerAnswer::MemberInteger(answer, QStringLiteral("Text")), 17);
    EXPECT_EQ(ProductServerAnswer::MemberIntegerIfThere(answer, QStringLiteral("ReportNumber")), 42);

    // Members match exactly: another spelling is no member.
    EXPECT_EQ(ProductServerAnswer::MemberIntegerIfThere(answer, QStringLiteral("reportnumber")), std::nullopt);
    EXPECT_EQ(ProductServerAnswer::MemberIntegerIfThere(answer, QStringLiteral("Missing")), std::nullopt);
    // Absence is an error of its own type here, so it cannot be mistaken for a member that holds
    // 0.
    EXPECT_THROW(ProductServerAnswer::MemberInteger(answer, QStringLiteral("Missing")),
                 ProductServerAnswer::MissingMemberError);
}
