#pragma once

#include <QString>

// What a name looks like, as one text: two names that read alike (an accent
// written as one character or as a letter and a mark, a Cyrillic "о" for a
// Latin "o", the micro sign for the Greek mu, "rn" for "m") have the same
// skeleton. Unicode's confusable skeleton, through ICU's spoof checker.
class NameSkeleton {
public:
    static QString Of(const QString& text);
    // Whether the two read alike.
    static bool Alike(const QString& a, const QString& b) { return a == b || Of(a) == Of(b); }
};
