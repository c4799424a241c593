#pragma once

#include "support/NoticeAtField.h"
#include "support/UserKeys.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// A key typed between two digits into an empty number field, "1", key, "2":
// what the field then shows and the notice it leaves at the "2". A decimal
// field takes a digit, a comma (as the point) or a point, a whole-number
// field a digit alone. Any other key is refused, and the "2" after it with
// it: taken, it would make "1/2" read 12. The notice names the key.
struct KeyBetweenDigits {
    QString shown;
    QString notice;  // empty: nothing was refused

    // Empties the field as a user would, puts its window's notice away and
    // types "1", the key and "2" into it.
    static void TypeInto(QLineEdit* field, QChar key)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field->window()->windowHandle(), Qt::Key_Backspace);
        PutNoticeAway(field);
        TypeAsUser(field, QStringLiteral("1") + key + QStringLiteral("2"));
    }

    // Whether the field shows what it should, and the notice at it.
    void Expect(const QLineEdit* field) const
    {
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(NoticeAt(field), notice.isEmpty() ? NoNotice : notice);
    }

    static KeyBetweenDigits Typed(char key, bool decimal)
    {
        const QString typed = QChar::fromLatin1(key);
        const QString notTaken = QStringLiteral(" were not taken");
        if (key >= '0' && key <= '9') return {QStringLiteral("1") + typed + QStringLiteral("2"), {}};
        if (key == ',' || key == '.') {
            if (decimal) return {QStringLiteral("1.2"), {}};
            return {QStringLiteral("1"), QStringLiteral("Whole numbers only: the digits after the ")
                                             + (key == ',' ? QStringLiteral("comma") : QStringLiteral("point")) + notTaken};
        }
        if (key == '-' || key == '+')
            return {QStringLiteral("1"), QStringLiteral("No sign in this field: the digits after '") + typed
                                             + QStringLiteral("'") + notTaken};
        if (key == ' ')
            return {QStringLiteral("1"), QStringLiteral("A space is not part of a number: the digits after it") + notTaken};
        const QString quoted = key == '\'' ? QStringLiteral("\"'\"") : QStringLiteral("'") + typed + QStringLiteral("'");
        return {QStringLiteral("1"), quoted + QStringLiteral(" is not part of a number: the digits after it") + notTaken};
    }
};
