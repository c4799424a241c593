#pragma once

#include "support/KeyBetweenDigits.h"
#include "support/NoticeAtField.h"
#include "support/UserKeys.h"
#include "support/WaysIn.h"
#include "widgets/NumberTextField.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// A field that holds "1", with the keyboard: the key typed after it is
// refused, and a figure then entered that way is refused with it, so "1/"
// and a pasted "2" never reads 12. The field keeps "1" and sends no change,
// each key typed is refused and told (a paste, drop or commit once), and
// the key's notice stays at the field.
inline void ExpectFigureHeldBackAfterKey(NumberTextField* field, char key, bool decimal, WayIn way,
                                         const QString& entered)
{
    const QString notice = KeyBetweenDigits::Typed(key, decimal).notice;
    TypeAsUser(field, QString(QChar::fromLatin1(key)));
    ASSERT_EQ(NoticeAt(field), notice);
    PutNoticeAway(field);
    QSignalSpy refusals(field, &NumberTextField::Refused);
    QSignalSpy changes(field, &QLineEdit::textChanged);
    Enter(field, way, entered);
    EXPECT_EQ(field->text(), u"1");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(refusals.count(), way == WayIn::Typed ? entered.size() : 1);
    EXPECT_EQ(NoticeAt(field), notice);
}
