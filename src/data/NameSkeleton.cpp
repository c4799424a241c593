#include "data/NameSkeleton.h"

#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>

namespace {

struct CloseChecker {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// One checker for the program's life: it is only read once made, which ICU
// lets threads share.
const USpoofChecker* Checker()
{
    static const std::unique_ptr<USpoofChecker, CloseChecker> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, CloseChecker> made(uspoof_open(&status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return checker.get();
}

}  // namespace

QString NameSkeleton::Of(const QString& text)
{
    const USpoofChecker* checker = Checker();
    // Without ICU's data the names are at least compared composed.
    if (!checker) return text.normalized(QString::NormalizationForm_C);
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    icu::UnicodeString skeleton;
    UErrorCode status = U_ZERO_ERROR;
    uspoof_getSkeletonUnicodeString(checker, 0, source, skeleton, &status);
    if (U_FAILURE(status)) return text.normalized(QString::NormalizationForm_C);
    return QString(reinterpret_cast<const QChar*>(skeleton.getBuffer()), skeleton.length());
}
