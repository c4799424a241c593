#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// What a place shows of a text too long for it, as the rule for names shows
// it: "…" for what is left out, the text's start (at least its first word's
// first four characters, or all of a shorter word, where the place holds
// the text's core; a room too narrow for that may show fewer), and every
// piece shown lying in the text in its order, each standing whole between
// its "…".
inline void ExpectShownByTheRule(const QString& text, const QString& shown, int firstLetters = 4)
{
    const QString mark = QStringLiteral("\u2026");
    SCOPED_TRACE(QStringLiteral("\"%1\" shown as \"%2\"").arg(text, shown).toStdString());
    ASSERT_NE(shown, text);
    const qsizetype first = shown.indexOf(mark);
    ASSERT_GT(first, 0) << "its start shows";
    const QString firstWord = text.section(u' ', 0, 0);
    EXPECT_TRUE(shown.startsWith(firstWord.left(firstLetters))) << "its first word's first letters show";
    qsizetype at = 0;
    for (const QString& piece : shown.split(mark)) {
        const QString whole = piece.trimmed();
        if (whole.isEmpty()) continue;
        const qsizetype found = text.indexOf(whole, at);
        ASSERT_GE(found, 0) << "\"" << whole.toStdString() << "\" lies in the text, in order";
        at = found + whole.size();
    }
}
