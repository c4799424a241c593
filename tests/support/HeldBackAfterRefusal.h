#pragma once

#include "support/KeyBetweenDigits.h"
#include "support/NoticeAtField.h"
#include "support/UserKeys.h"
#include "support/WaysIn.h"
#include "widgets/NumberTextField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

// A key a number field refuses, pressed as the user presses it: a character
// typed (a slash, a comma in a whole-number field), or the dead key "´".
// Where no input method takes it, the dead key reaches the field as a key
// of its own and composes nothing; where one does, only its release reaches
// the field, and the composition may end in nothing or in a letter ("´" and
// "e" make "é", committed to the field).
struct RefusedKey {
    enum class Kind { Typed, DeadKey, DeadKeyInInputMethod, DeadKeyComposingALetter };
    Kind kind = Kind::Typed;
    char typed = 0;

    static RefusedKey Character(char key) { return {Kind::Typed, key}; }
    static RefusedKey Dead(Kind kind) { return {kind, 0}; }

    std::string Name() const
    {
        switch (kind) {
        case Kind::Typed: return std::string(1, typed);
        case Kind::DeadKey: return "dead key \xC2\xB4";
        case Kind::DeadKeyInInputMethod: return "dead key \xC2\xB4 in an input method";
        case Kind::DeadKeyComposingALetter: return "dead key \xC2\xB4 and e, composed";
        }
        return {};
    }
    // The notice the key leaves at the field.
    QString Notice(bool decimal) const
    {
        const QString afterIt = QStringLiteral(" is not part of a number: the digits after it were not taken");
        switch (kind) {
        case Kind::Typed: return KeyBetweenDigits::Typed(typed, decimal).notice;
        case Kind::DeadKey:
        case Kind::DeadKeyInInputMethod: return QStringLiteral("'\u00B4'") + afterIt;
        case Kind::DeadKeyComposingALetter: return QStringLiteral("'\u00E9'") + afterIt;
        }
        return {};
    }
    // Presses it in the field, which has the keyboard in its window.
    void Press(QWidget* field) const
    {
        QWindow* window = field->window()->windowHandle();
        switch (kind) {
        case Kind::Typed:
            TypeAsUser(field, QString(QChar::fromLatin1(typed)));
            break;
        case Kind::DeadKey:
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
            break;
        case Kind::DeadKeyInInputMethod:
            QTest::sendKeyEvent(QTest::Release, window, Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
            break;
        case Kind::DeadKeyComposingALetter: {
            QTest::sendKeyEvent(QTest::Release, window, Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
            QInputMethodEvent composed;
            composed.setCommitString(QStringLiteral("\u00E9"));
            QApplication::sendEvent(field, &composed);
            break;
        }
        }
    }
};

// The keys the tables refuse in a field: a slash, a comma where the field
// takes whole numbers, and the dead key each way it reaches the field.
inline QList<RefusedKey> RefusedKeysOf(bool decimal)
{
    QList<RefusedKey> keys = {RefusedKey::Character('/')};
    if (!decimal) keys << RefusedKey::Character(',');
    keys << RefusedKey::Dead(RefusedKey::Kind::DeadKey) << RefusedKey::Dead(RefusedKey::Kind::DeadKeyInInputMethod)
         << RefusedKey::Dead(RefusedKey::Kind::DeadKeyComposingALetter);
    return keys;
}

// The texts of every number field of the field's window: the figures the
// user reads there.
inline QStringList FiguresOf(const QWidget* window)
{
    QStringList figures;
    for (const NumberTextField* field : window->findChildren<NumberTextField*>()) figures << field->text();
    return figures;
}

// A field that holds "1", with the keyboard: the key pressed after it is
// refused, and a figure then entered that way, after what comes before it
// (the window losing the keyboard and getting it back, the cursor taken in
// front of the figure), is refused with it, so "1/" and a pasted or dropped
// "2" never reads 12 or 21. The field keeps "1" and sends no change, every
// figure of the window stays, each key typed is refused and told (a paste,
// drop or commit once), and the key's notice stays at the field.
inline void ExpectFigureHeldBackAfterKey(NumberTextField* field, const RefusedKey& key, bool decimal, WayIn way,
                                         const QString& entered, Before before = Before::Nothing)
{
    const QString notice = key.Notice(decimal);
    key.Press(field);
    ASSERT_EQ(field->text(), u"1");
    ASSERT_EQ(NoticeAt(field), notice);
    PutNoticeAway(field);
    const QStringList figures = FiguresOf(field->window());
    QSignalSpy refusals(field, &NumberTextField::Refused);
    QSignalSpy changes(field, &QLineEdit::textChanged);
    Enter(field, way, entered, before);
    EXPECT_EQ(field->text(), u"1");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(refusals.count(), way == WayIn::Typed ? entered.size() : 1);
    EXPECT_EQ(NoticeAt(field), notice);
    EXPECT_EQ(FiguresOf(field->window()), figures);
}

inline void ExpectFigureHeldBackAfterKey(NumberTextField* field, char key, bool decimal, WayIn way,
                                         const QString& entered, Before before = Before::Nothing)
{
    ExpectFigureHeldBackAfterKey(field, RefusedKey::Character(key), decimal, way, entered, before);
}
