#include "data/NameSkeleton.h"
#include "data/RecordMembers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Names that read alike have one skeleton; names that read otherwise keep
// theirs apart, letter case included.
TEST(NameSkeleton, NamesThatReadAlikeHaveOneSkeleton)
{
    const struct {
        const char* a;
        const char* b;
        bool alike;
    } pairs[] = {
        {"M\u00f3rphine", "Mo\u0301rphine", true},           // composed and decomposed
        {"Morphine", "M\u043erphine", true},                  // a Cyrillic o
        {"50 \u00b5g/ml", "50 \u03bcg/ml", true},             // micro sign and Greek mu
        {"Baclofen 500", "Baclofen 5OO", true},               // letter O for zero
        {"Clonidine 1 mg", "Clonidine l mg", true},           // letter l for one
        {"Morphine", "morphine", false},
        {"Morphine 10 mg/ml", "Morphine 100 mg/ml", false},
        {"Fentanyl", "Sufentanil", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(NameSkeleton::Alike(QString::fromUtf8(p.a), QString::fromUtf8(p.b)), p.alike);
    }
}

// A name is stored composed: an accent written as a letter and a mark is
// the letter that carries it.
TEST(NameSkeleton, ANameIsStoredComposed)
{
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral("Mo\u0301rphine  10 mg/ml ")), QStringLiteral("M\u00f3rphine 10 mg/ml"));
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral("Z\u0069\u0308conotide")), QStringLiteral("Z\u00efconotide"));
}

}  // namespace
