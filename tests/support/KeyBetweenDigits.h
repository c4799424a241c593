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
        const QString one = QStringLiteral("1");
        const QString afterIt = QStringLiteral(": the digits after it were not taken");
        if (key >= '0' && key <= '9') return {one + typed + QStringLiteral("2"), {}};
        if (key == ',' || key == '.') {
            if (decimal) return {QStringLiteral("1.2"), {}};
            const QString separator = key == ',' ? QStringLiteral("comma") : QStringLiteral("point");
            return {one, QStringLiteral("Whole numbers only: the digits after the %1 were not taken").arg(separator)};
        }
        if (key == '-' || key == '+')
            return {one, QStringLiteral("No sign in this field: the digits after '%1' were not taken").arg(typed)};
        if (key == ' ') return {one, QStringLiteral("A space is not part of a number") + afterIt};
        const QString quoted = key == '\'' ? QStringLiteral("\"'\"") : u'\'' + typed + u'\'';
        return {one, quoted + QStringLiteral(" is not part of a number") + afterIt};
    }
};
