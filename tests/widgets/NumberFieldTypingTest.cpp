#include "widgets/Menu.h"
#include "widgets/DoubleTextField.h"
#include "widgets/FieldMask.h"
#include "widgets/IntegerTextField.h"
#include "widgets/NumberFieldValidator.h"
#include "support/AppFixture.h"
#include "support/BareDisplay.h"
#include "support/HeldBackAfterRefusal.h"
#include "support/KeyBetweenDigits.h"
#include "support/NoticeAtField.h"
#include "support/QueuedInput.h"
#include "support/UserKeys.h"
#include "support/WaysIn.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <initializer_list>
#include <cstring>
#include <map>
#include <tuple>

namespace {

const QString Decimal = QStringLiteral("Up to 4 digits before the point and 4 after");
const QString AfterRefusedDigit = Decimal + QStringLiteral(": what was typed after the refused digit was not taken");
const QString FourDigits = QStringLiteral("Whole numbers of up to 4 digits");
const QString ThreeDigits = QStringLiteral("Whole numbers of up to 3 digits");
const QString ANumber = QStringLiteral("A number, starting with a digit, a sign or the point");
const QString WholeOnly = QStringLiteral("Whole numbers only: the digits after the point were not taken");
const QString WholeOnlyComma = QStringLiteral("Whole numbers only: the digits after the comma were not taken");
const QString OnePoint = QStringLiteral("One decimal point only: the digits after the second point were not taken");
const QString OnePointComma = QStringLiteral("One decimal point only: the digits after the comma were not taken");
const QString AfterMinus = QStringLiteral("No sign in this field: the digits after '-' were not taken");
const QString AfterPlus = QStringLiteral("No sign in this field: the digits after '+' were not taken");
const QString AfterSpace = QStringLiteral("A space is not part of a number: the digits after it were not taken");
const QString AfterX = QStringLiteral("'x' is not part of a number: the digits after it were not taken");
const QString AfterA = QStringLiteral("'a' is not part of a number: the digits after it were not taken");
const QString AfterE = QStringLiteral("'e' is not part of a number: the digits after it were not taken");
const QString AfterCapitalE = QStringLiteral("'E' is not part of a number: the digits after it were not taken");
const QString AfterApostrophe = QStringLiteral("\"'\" is not part of a number: the digits after it were not taken");
const QString Slash = QStringLiteral("'/' is not part of a number: the digits after it were not taken");

const QString None;

// Keys typed into an empty field, what it then shows and what it told.
struct TypedCase {
    const char* mask;
    const char* keys;
    bool numberPad;
    const char* shown;
    int refusals;
    const QString& last;  // the last notice; empty: nothing refused
    // Whether its notice still stands at the field: it goes when the user
    // changes the text, which it would no longer tell of.
    bool noticeStands = true;

    std::string Trace() const { return std::string(mask) + " typed " + keys + (numberPad ? " on the number pad" : ""); }
};

class NumberFieldTypingTest : public AppFixture {
protected:
    // A field in a window of its own, with a neighbour to Tab to, as the
    // windows make it: a double field for a mask with a point, an integer
    // field otherwise.
    NumberTextField* Make(const char* mask, Qt::Alignment alignment = Qt::AlignLeft)
    {
        delete window_;
        window_ = new QWidget();
        const QString text = QString::fromLatin1(mask);
        NumberTextField* field = text.contains(u'.') || text.isEmpty() ? static_cast<NumberTextField*>(new DoubleTextField(window_))
                                                                      : new IntegerTextField(window_);
        if (!text.isEmpty()) FieldMask::Apply(field, text);
        field->setAlignment(alignment | Qt::AlignVCenter);
        neighbour_ = new QLineEdit(window_);
        neighbour_->move(0, 30);
        // Room for a right-aligned field's blank part, inside the window.
        field->resize(160, field->height());
        window_->resize(240, 100);
        window_->show();
        QApplication::setActiveWindow(window_);
        field->setFocus();
        return field;
    }

    static void Paste(NumberTextField* field, const QString& clipboard)
    {
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // Types the case's keys into a new field; the notice left at the field
    // is the last refusal's.
    void ExpectTyped(const TypedCase& c)
    {
        NumberTextField* field = Make(c.mask);
        QSignalSpy refusals(field, &NumberTextField::Refused);
        Press(field, QString::fromLatin1(c.keys), c.numberPad ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(refusals.count(), c.refusals);
        if (c.refusals > 0) {
            EXPECT_EQ(refusals.last().at(0).toString(), c.last);
        }
        EXPECT_EQ(field->LastRefusal(), c.last);
        EXPECT_EQ(NoticeAt(field), c.last.isEmpty() || !c.noticeStands ? NoNotice : c.last);
    }

    // Types the keys one by one. "{Name}" is a key without text ("{Backspace}",
    // "{Shift}" pressed alone, "{Shift+Left}"), "{SelectAll}" its shortcut,
    // "{Click}" a click at the end of the text and "{Away}" the focus going to
    // the neighbour and back.
    void Press(NumberTextField* field, const QString& script, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        static const std::map<QString, Qt::Key> keys = {
            {QStringLiteral("Backspace"), Qt::Key_Backspace}, {QStringLiteral("Delete"), Qt::Key_Delete},
            {QStringLiteral("Left"), Qt::Key_Left},           {QStringLiteral("Home"), Qt::Key_Home},
            {QStringLiteral("End"), Qt::Key_End},             {QStringLiteral("Escape"), Qt::Key_Escape},
            {QStringLiteral("Return"), Qt::Key_Return},       {QStringLiteral("Shift"), Qt::Key_Shift},
        };
        for (qsizetype at = 0; at < script.size(); ++at) {
            if (script[at] != u'{') {
                QTest::keyClick(field, script[at].toLatin1(), modifiers);
                continue;
            }
            const qsizetype end = script.indexOf(u'}', at);
            const QString name = script.mid(at + 1, end - at - 1);
            at = end;
            if (name == u"SelectAll") {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            } else if (name == u"Shift+Left") {
                QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
            } else if (name == u"Click") {
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 3, field->height() / 2));
            } else if (name == u"Away") {
                neighbour_->setFocus();
                field->setFocus();
            } else {
                ASSERT_TRUE(keys.count(name)) << name.toStdString();
                QTest::keyClick(field, keys.at(name));
            }
        }
    }


    // Deleted with the other windows at the end of the test.
    QPointer<QWidget> window_;
    QLineEdit* neighbour_ = nullptr;
};

TEST_F(NumberFieldTypingTest, AMaskIsToldInWords)
{
    const std::pair<const char*, const char*> masks[] = {
        {"9999.9999", "Up to 4 digits before the point and 4 after"},
        {"9999", "Whole numbers of up to 4 digits"},
        {"999", "Whole numbers of up to 3 digits"},
        {"9", "Whole numbers of up to 1 digit"},
        {"9.9", "Up to 1 digit before the point and 1 after"},
        {"99.", "Up to 2 digits before the point"},
        {".99", "Up to 2 digits after the point"},
    };
    for (const auto& [mask, words] : masks)
        EXPECT_EQ(FieldMask::Description(QString::fromLatin1(mask)), QString::fromLatin1(words)) << mask;
    EXPECT_EQ(NumberFieldValidator().Description(), ANumber);
}

// The number reader reads ASCII digits only: another script's digits would
// be taken and read as 0.
TEST_F(NumberFieldTypingTest, OnlyTheDigitsTheReaderReadsAreTaken)
{
    const NumberFieldValidator validator(QStringLiteral("9999.9999"));
    for (const QString& text : {QStringLiteral("\u0662\u0665"), QStringLiteral("\uFF12\uFF15"), QStringLiteral("1.\u0665")}) {
        QString input = text;
        int position = int(input.size());
        EXPECT_EQ(validator.validate(input, position), QValidator::Invalid) << input.toStdString();
    }
    QString input = QStringLiteral("25,5");
    int position = 4;
    EXPECT_EQ(validator.validate(input, position), QValidator::Acceptable);
    EXPECT_EQ(input, u"25.5");
}

// Keys typed one by one into an empty field: a comma is the point, and every
// key the field refuses leaves the text as it was and is told.
TEST_F(NumberFieldTypingTest, TypedCommasArePointsAndRefusedKeysAreTold)
{
    const TypedCase cases[] = {
        {"9999.9999", "1,5", false, "1.5", 0, None},
        {"9999.9999", "12.5", false, "12.5", 0, None},
        {"9999.9999", ".5", false, ".5", 0, None},
        {"9999.9999", "0,25", true, "0.25", 0, None},
        {"9999.9999", "1234,5678", false, "1234.5678", 0, None},
        {"9999.9999", "12345", false, "1234", 1, Decimal},
        {"9999.9999", "1.23456", false, "1.2345", 1, Decimal},
        {"9999.9999", "1.2.3", false, "1.2", 2, OnePoint},
        {"9999.9999", "1,2,3", true, "1.2", 2, OnePointComma},
        {"9999.9999", "-5", false, "", 2, AfterMinus},
        {"9999.9999", "+5", false, "", 2, AfterPlus},
        {"9999.9999", "a", false, "", 1, AfterA},
        {"9999.9999", " 5", false, "", 2, AfterSpace},
        {"9999", "40", false, "40", 0, None},
        {"9999", "12345", false, "1234", 1, FourDigits},
        {"9999", "1,5", false, "1", 2, WholeOnlyComma},
        {"999", "1000", false, "100", 1, ThreeDigits},
        {"999", "4.", true, "4", 1, WholeOnly},
        {"", "-,5", false, "-.5", 0, None},
        {"", "-5", false, "-5", 0, None},
        {"", "+5", false, "+5", 0, None},
        {"", "5a", false, "5a", 0, None},
        {"", "x5", false, "", 2, AfterX},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.Trace());
        ExpectTyped(c);
    }
}

// A key the field refuses is told, and so is every digit, point or comma
// entered after it, wherever it goes: taken, it would change the figure's
// meaning ("12,5" read as 125, "1.000,5" as 1.0005, "1/2" as 12 or 21,
// "0.5-1" as 0.51). Moving in the field (an arrow, Home, End, a click, Select
// All), Escape and Return leave the hold; removing text (Backspace, Delete),
// or going to another control, ends it, and what is then typed is judged on
// its own. The notice goes when the user changes the text.
TEST_F(NumberFieldTypingTest, DigitsAfterARefusedKeyAreRefusedUntilTheUserCorrectsOrMovesOn)
{
    const TypedCase cases[] = {
        {"9999", "12,5", false, "12", 2, WholeOnlyComma},
        {"9999", "12.5", false, "12", 2, WholeOnly},
        {"9999", "12,5", true, "12", 2, WholeOnlyComma},
        {"999", "1,5", false, "1", 2, WholeOnlyComma},
        {"9999", "12,55", false, "12", 3, WholeOnlyComma},
        {"9999", "1.2.3", false, "1", 4, WholeOnly},
        {"9999", "12,,5", false, "12", 3, WholeOnlyComma},
        {"9999", "1234,5", false, "1234", 2, WholeOnlyComma},
        {"9999", "1234{SelectAll},5", false, "1234", 2, WholeOnlyComma},
        // A key refused in its turn holds the digits back in its own name.
        {"9999", "12,a5", false, "12", 3, AfterA},
        {"9999", "12,{Shift}5", false, "12", 2, WholeOnlyComma},
        // Removing text ends the hold: the user is correcting.
        {"9999", "12,5{Backspace}3", false, "13", 2, WholeOnlyComma, false},
        {"9999", "12,{Backspace}3", false, "13", 1, WholeOnlyComma, false},
        {"9999", "12,5{Left}{Delete}3", false, "13", 2, WholeOnlyComma, false},
        {"9999", "12,{SelectAll}{Backspace}5", false, "5", 1, WholeOnlyComma, false},
        // In an empty field, where nothing is left to remove, so do
        // Backspace and Delete: "-", Backspace and "5" is 5.
        {"9999", "-5{Backspace}5", false, "5", 2, AfterMinus, false},
        {"9999", "-{Delete}5", false, "5", 1, AfterMinus, false},
        // Moving in the field leaves it: the digit is held back wherever
        // the cursor went ("12,5" is never 132, 312 or 123).
        {"9999", "12,5{Left}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Home}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{End}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Delete}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Escape}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Return}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Click}3", false, "12", 3, WholeOnlyComma},
        {"9999", "12,5{Away}3", false, "123", 2, WholeOnlyComma, false},
        // A digit typed over a selection is held back too, even over the
        // same digit: "-" and "2" over a selected "12" is never 2.
        {"9999", "12,{SelectAll}5", false, "12", 2, WholeOnlyComma},
        {"9999", "12-{SelectAll}2", false, "12", 2, AfterMinus},
        {"9999", "12-{SelectAll}1", false, "12", 2, AfterMinus},
        {"9999", "12-{Left}{Shift+Left}1", false, "12", 2, AfterMinus},
        {"9999.9999", "1.000,5", false, "1.000", 2, OnePointComma},
        {"9999.9999", "1,000.5", false, "1.000", 2, OnePoint},
        {"9999.9999", "1.000,5", true, "1.000", 2, OnePointComma},
        {"9999.9999", "1.5,25", false, "1.5", 3, OnePointComma},
        {"9999.9999", "1.5,2{Backspace}", false, "1.", 2, OnePointComma, false},
        {"9999.9999", "1.5,2{Left}2", false, "1.5", 3, OnePointComma},
        // A refused digit holds back what follows it too: "12345.5" is no 1234.5.
        {"9999.9999", "12345,5", false, "1234", 3, AfterRefusedDigit},
        // Any other refused key holds the digits back as a separator does.
        {"9999.9999", "1/2", false, "1", 2, Slash},
        {"9999.9999", "1 5", false, "1", 2, AfterSpace},
        {"9999.9999", "0.5-1", false, "0.5", 2, AfterMinus},
        {"9999.9999", "1-2", true, "1", 2, AfterMinus},
        {"9999.9999", "1e-3", false, "1", 3, AfterMinus},
        {"9999.9999", "1E3", false, "1", 2, AfterCapitalE},
        {"9999.9999", "1'000", false, "1", 4, AfterApostrophe},
        {"9999", "1/2", false, "1", 2, Slash},
        {"9999", "2 500", false, "2", 4, AfterSpace},
        {"999", "1+2", false, "1", 2, AfterPlus},
        {"", "x5", false, "", 2, AfterX},
        // A point after the refused key goes on with the figure and is held
        // back too ("1/.5" is no 1.5).
        {"9999.9999", "1/.5", false, "1", 3, Slash},
        {"9999.9999", "1/,5", false, "1", 3, Slash},
        {"9999.9999", "1/{Backspace}2", false, "2", 1, Slash, false},
        {"9999", "1,/2", false, "1", 3, Slash},
        {"9999.9999", "1/{Click}2", false, "1", 2, Slash},
        {"9999.9999", "1/{Away}2", false, "12", 1, Slash, false},
        {"9999.9999", "1/{Left}2", false, "1", 2, Slash},
        {"9999.9999", "1/{Home}.5", false, "1", 3, Slash},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.Trace());
        ExpectTyped(c);
    }
}

// Every printable ASCII key between two digits, as a user types it, in a
// field of each mask the windows use: the field never reads 12 unless it
// took the key, and the notice at the "2" names the key.
TEST_F(NumberFieldTypingTest, EveryKeyAFieldRefusesHoldsBackTheDigitsAfterIt)
{
    for (const char* mask : {"9999.9999", "9999", "999"}) {
        const bool decimal = QString::fromLatin1(mask).contains(u'.');
        for (QChar key : PrintableASCII()) {
            SCOPED_TRACE(std::string(mask) + " typed 1" + key.toLatin1() + "2");
            const KeyBetweenDigits expected = KeyBetweenDigits::Typed(key.toLatin1(), decimal);
            NumberTextField* field = Make(mask);
            QSignalSpy refusals(field, &NumberTextField::Refused);
            KeyBetweenDigits::TypeInto(field, key);
            expected.Expect(field);
            const double value = decimal ? static_cast<DoubleTextField*>(field)->value()
                                         : static_cast<IntegerTextField*>(field)->value();
            EXPECT_TRUE(value != 12 || key == u'2') << "read " << value;
            if (expected.notice.isEmpty()) {
                EXPECT_EQ(refusals.count(), 0);
            } else {
                ASSERT_EQ(refusals.count(), 2) << "the key and the 2 after it";
                EXPECT_EQ(refusals.at(0).at(0).toString(), expected.notice) << "the key, named at once";
                EXPECT_EQ(refusals.at(1).at(0).toString(), expected.notice);
            }
        }
    }
}

// A digit of another script and a character composed by an input method are
// refused keys like any other: the ASCII digit after them is held back.
TEST_F(NumberFieldTypingTest, AKeyOfAnotherScriptOrAComposedOneHoldsTheDigitsBackToo)
{
    const QString ArabicIndicFive = QStringLiteral("\u0665");
    const QString Half = QStringLiteral("\u00BD");
    for (const char* mask : {"9999.9999", "9999"}) {
        SCOPED_TRACE(mask);
        NumberTextField* field = Make(mask);
        QTest::keyClick(field, '1');
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, ArabicIndicFive, Qt::NoModifier);
        QTest::keyClick(field, '2');
        EXPECT_EQ(field->text(), u"1");
        EXPECT_EQ(field->LastRefusal(), QStringLiteral("'%1' is not part of a number: the digits after it were not taken")
                                            .arg(ArabicIndicFive));

        field = Make(mask);
        QTest::keyClick(field, '1');
        QInputMethodEvent composed;
        composed.setCommitString(Half);
        QCoreApplication::sendEvent(field, &composed);
        QTest::keyClick(field, '2');
        EXPECT_EQ(field->text(), u"1");
        EXPECT_EQ(NoticeAt(field),
                  QStringLiteral("'%1' is not part of a number: the digits after it were not taken").arg(Half));
    }
}

// The refused point is told by its name, and so is each digit after it,
// where it was typed: never a figure changed in silence.
TEST_F(NumberFieldTypingTest, EachDigitAfterARefusedPointIsToldAtTheField)
{
    const std::tuple<const char*, const char*, const QString&> fields[] = {{"9999", "12", WholeOnlyComma},
                                                                          {"9999.9999", "1.000", OnePointComma}};
    for (const auto& [mask, typed, notice] : fields) {
        SCOPED_TRACE(mask);
        NumberTextField* field = Make(mask);
        const QString start = QString::fromLatin1(typed);
        QTest::keyClicks(field, start);
        QSignalSpy refusals(field, &NumberTextField::Refused);
        QSignalSpy changes(field, &QLineEdit::textChanged);
        PutNoticeAway(field);
        QTest::keyClick(field, ',');
        ASSERT_EQ(refusals.count(), 1);
        EXPECT_EQ(refusals.last().at(0).toString(), notice);
        EXPECT_EQ(NoticeAt(field), notice);
        for (int digit = 1; digit <= 2; ++digit) {
            PutNoticeAway(field);
            QTest::keyClick(field, '5');
            ASSERT_EQ(refusals.count(), 1 + digit);
            EXPECT_EQ(refusals.last().at(0).toString(), notice);
            EXPECT_EQ(NoticeAt(field), notice);
        }
        EXPECT_EQ(field->text(), start);
        EXPECT_EQ(changes.count(), 0);
    }
}

// The notice of a refusal stays in view though the focus leaves the field at
// once, as it does when the user types on at speed: it goes by itself only
// after the user has had time to read it.
TEST_F(NumberFieldTypingTest, ANoticeStaysInViewWhateverTheFocusDoes)
{
    NumberTextField* field = Make("9999");
    // Started before the refusal, so a slow machine can only add to it.
    QElapsedTimer sinceRefused;
    sinceRefused.start();
    TypeAsUser(field, QStringLiteral("18,"));
    TypeAsUser(field, QStringLiteral("5"));
    QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(neighbour_->hasFocus());
    EXPECT_EQ(field->text(), u"18");
    FieldNotice* notice = FieldNotice::Of(window_);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(NoticeAt(field), WholeOnlyComma);
    {
        // The focus goes to another window and back.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        other.setFocus();
    }
    QApplication::setActiveWindow(window_);
    neighbour_->setFocus();
    QTest::qWait(1000);
    EXPECT_EQ(NoticeAt(field), WholeOnlyComma);
    EXPECT_GE(sinceRefused.elapsed() + notice->RemainingTime(), 4000) << "in view for at least 4 s";
    // Then it goes by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isHidden(); }, 5 * FieldNotice::ShownMilliseconds));
    EXPECT_GE(sinceRefused.elapsed(), 4000);
    EXPECT_EQ(window_->focusWidget(), neighbour_) << "the notice never took the focus";
}

// Typing in another field turns the user's eyes there: the notice goes. A
// key typed in the field itself, or a command key, leaves it.
TEST_F(NumberFieldTypingTest, ANoticeGoesWhenTheUserTypesInAnotherField)
{
    enum class Then { TypeHere, CommandElsewhere, TabElsewhere, TypeElsewhere, TypeElsewhereRefused };
    const std::tuple<Then, bool, const QString&> cases[] = {
        {Then::TypeHere, true, Slash},
        {Then::CommandElsewhere, true, Slash},
        {Then::TabElsewhere, true, Slash},
        {Then::TypeElsewhere, false, NoNotice},
        {Then::TypeElsewhereRefused, false, NoNotice},
    };
    for (const auto& [then, stays, notice] : cases) {
        SCOPED_TRACE(int(then));
        NumberTextField* field = Make("9999.9999");
        auto* other = new DoubleTextField(window_);
        FieldMask::Apply(other, QStringLiteral("9999.9999"));
        other->move(0, 60);
        other->show();
        TypeAsUser(field, QStringLiteral("1/2"));
        ASSERT_EQ(NoticeAt(field), Slash);
        switch (then) {
        case Then::TypeHere:
            TypeAsUser(field, QStringLiteral(".5"));
            EXPECT_EQ(field->text(), u"1") << "the point goes on with the figure held back";
            break;
        case Then::CommandElsewhere:
            neighbour_->setFocus();
            QTest::keyClick(window_->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window_->windowHandle(), Qt::Key_Left);
            break;
        case Then::TabElsewhere:
            QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
            QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
            EXPECT_FALSE(field->hasFocus());
            break;
        case Then::TypeElsewhere:
            neighbour_->setFocus();
            TypeAsUser(neighbour_, QStringLiteral("a"));
            EXPECT_EQ(neighbour_->text(), u"a");
            break;
        case Then::TypeElsewhereRefused:
            other->setFocus();
            TypeAsUser(other, QStringLiteral("x"));
            break;
        }
        EXPECT_EQ(NoticeAt(field), notice);
        EXPECT_EQ(!FieldNotice::Of(window_)->isHidden(), stays || then == Then::TypeElsewhereRefused);
        if (then == Then::TypeElsewhereRefused) {
            EXPECT_EQ(NoticeAt(other), AfterX) << "the new field's own";
        }
    }
}

// The notice lies at the field, inside the window, never over the field; it
// takes neither the focus nor a click, which reaches the control beneath.
TEST_F(NumberFieldTypingTest, ANoticeLiesAtTheFieldAndTakesNeitherFocusNorClicks)
{
    for (const int top : {0, 150, 275}) {
        SCOPED_TRACE(top);
        NumberTextField* field = Make("9999.9999");
        window_->resize(500, 300);
        field->move(200, top);
        neighbour_->setGeometry(0, 0, 500, 300);
        neighbour_->lower();
        field->setFocus();
        TypeAsUser(field, QStringLiteral("1/2"));
        const FieldNotice* notice = FieldNotice::Of(window_);
        ASSERT_EQ(NoticeAt(field), Slash);
        const QRect at = notice->geometry();
        EXPECT_TRUE(window_->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_FALSE(at.intersects(field->geometry()));
        EXPECT_TRUE(at.top() > field->geometry().bottom() || at.bottom() < field->y()) << "below the field or above it";
        EXPECT_GE(at.width(), notice->sizeHint().width()) << "its whole text";
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
        // A click where the notice lies reaches the field beneath it.
        QueuedInput::Click(window_, at.center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(neighbour_->hasFocus());
    }
}

// A new text the program writes, or a field it makes read-only and then
// editable, ends the refusal: the digits then go where the program put the
// cursor, and are judged there, typed or pasted from the Edit menu, which
// reaches the field through no event of its own. A cursor or selection it
// sets (Edit > Select All) leaves the user in the field: the digits are
// still held back.
TEST_F(NumberFieldTypingTest, ANewTextTheProgramWritesEndsTheRefusalItsCursorDoesNot)
{
    enum class Write { Text, QuietText, Cursor, Selection, ReadOnly };
    struct Case {
        Write write;
        const char* shown;
        int refusals;
    };
    const Case cases[] = {
        {Write::Text, "405", 0},    {Write::QuietText, "405", 0}, {Write::Cursor, "12", 1},
        {Write::Selection, "12", 1}, {Write::ReadOnly, "125", 0},
    };
    for (const Case& c : cases) {
        for (const WayIn way : {WayIn::Typed, WayIn::EditPaste}) {
            SCOPED_TRACE(std::to_string(int(c.write)) + " then " + NameOf(way));
            NumberTextField* field = Make("9999");
            QTest::keyClicks(field, QStringLiteral("12,"));
            switch (c.write) {
            case Write::Text: field->setText(QStringLiteral("40")); break;
            case Write::QuietText: {
                const QSignalBlocker quiet(field);
                field->setText(QStringLiteral("40"));
                break;
            }
            case Write::Cursor: field->setCursorPosition(1); break;
            case Write::Selection: field->selectAll(); break;
            case Write::ReadOnly:
                field->setReadOnly(true);
                field->setReadOnly(false);
                break;
            }
            QSignalSpy refusals(field, &NumberTextField::Refused);
            Enter(field, way, QStringLiteral("5"));
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(refusals.count(), c.refusals);
            if (c.refusals > 0) {
                EXPECT_EQ(NoticeAt(field), WholeOnlyComma);
            }
        }
    }
}

// A paste after a refused point is held back with the digits typed after
// it: "12," and a pasted "3" is no 123. A paste the mask refuses in its turn
// changes nothing, and the hold stands; a key that enters no figure ends it.
TEST_F(NumberFieldTypingTest, APasteAfterARefusedPointIsRefusedWithIt)
{
    NumberTextField* field = Make("9999");
    QTest::keyClicks(field, QStringLiteral("12,"));
    QSignalSpy refusals(field, &NumberTextField::Refused);
    Paste(field, QStringLiteral("3,25"));
    EXPECT_EQ(field->text(), u"12");
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_EQ(field->LastRefusal(), WholeOnlyComma);
    QTest::keyClick(field, '5');
    EXPECT_EQ(field->text(), u"12");
    EXPECT_EQ(field->LastRefusal(), WholeOnlyComma);
    Paste(field, QStringLiteral("3"));
    EXPECT_EQ(field->text(), u"12");
    EXPECT_EQ(field->LastRefusal(), WholeOnlyComma);
    Paste(field, QStringLiteral("mg"));
    EXPECT_EQ(field->LastRefusal(), FourDigits) << "refused by the mask, in its words";
    Paste(field, QStringLiteral(" 3 "));
    EXPECT_EQ(field->text(), u"12");
    EXPECT_EQ(field->LastRefusal(), WholeOnlyComma) << "the hold stood";
    EXPECT_EQ(refusals.count(), 5);
    QTest::keyClick(field, Qt::Key_Backspace);
    Paste(field, QStringLiteral("3"));
    EXPECT_EQ(field->text(), u"13");
    EXPECT_EQ(refusals.count(), 5);
}

// "1", a refused key (a slash, a comma in a whole-number field, a letter, a
// dead key each way it reaches the field), then a figure entered any way the
// user has, after what may come before it: it is held back with the digits
// typed after the key, and told at the field, in every mask the windows use
// ("1/" and a pasted "2" is no 12, nor a "2" dropped in front of it 21, nor
// "18," and a "5" dropped from another window 185). The window losing the
// keyboard to another window (the source of a drag, Alt+Tab) leaves the user
// where the key was refused; a figure typed after Home, dropped at the start
// or pasted by a middle click in the blank part of a right-aligned field
// goes in front of the figure, and is held back as one behind it.
class NumberFieldHoldTest : public NumberFieldTypingTest, public testing::WithParamInterface<Before> {};

TEST_P(NumberFieldHoldTest, EverythingEnteredAfterARefusedKeyObeysTheRefusal)
{
    const Before before = GetParam();
    int cases = 0;
    for (const char* mask : {"9999.9999", "9999", "999"}) {
        const bool decimal = QString::fromLatin1(mask).contains(u'.');
        QList<RefusedKey> keys = RefusedKeysOf(decimal);
        keys << RefusedKey::Character('x');
        for (const RefusedKey& key : keys) {
            for (const WayIn way : EveryWayIn) {
                for (const char* figure : {"2", "5", ".5", ",5", "25"}) {
                    SCOPED_TRACE(std::string(mask) + ": 1, " + key.Name() + ", then " + figure + " " + NameOf(way)
                                 + NameOf(before));
                    NumberTextField* field = Make(mask, cases % 2 ? Qt::AlignRight : Qt::AlignLeft);
                    TypeAsUser(field, QStringLiteral("1"));
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectFigureHeldBackAfterKey(field, key, decimal, way, QString::fromLatin1(figure), before));
                    ++cases;
                }
            }
        }
    }
    // In a field without a mask, a refused first key holds back the figure
    // after it too.
    for (const WayIn way : EveryWayIn) {
        SCOPED_TRACE(NameOf(way) + NameOf(before));
        NumberTextField* field = Make("");
        TypeAsUser(field, QStringLiteral("x"));
        Enter(field, way, QStringLiteral("5"), before);
        EXPECT_EQ(field->text(), u"");
        EXPECT_EQ(NoticeAt(field), AfterX);
        ++cases;
    }
    RecordProperty("cases", cases);
}

INSTANTIATE_TEST_SUITE_P(EveryBefore, NumberFieldHoldTest, testing::ValuesIn(EveryBefore), ParameterName);

// Without a refusal, each way in puts the figure where the tables above
// mean it to go: behind the figure, or in front of it, whether the window
// kept the keyboard or lost it meanwhile; so a figure held back there was
// held back, not put elsewhere.
TEST_F(NumberFieldTypingTest, WithoutARefusalEachWayInGoesWhereItIsMeant)
{
    for (const char* mask : {"9999.9999", "9999"}) {
        for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight}) {
            for (const Before before : EveryBefore) {
                for (const WayIn way : EveryWayIn) {
                    SCOPED_TRACE(std::string(mask) + (alignment == Qt::AlignRight ? " right-aligned" : "") + ": 1, then 2 "
                                 + NameOf(way) + NameOf(before));
                    NumberTextField* field = Make(mask, alignment);
                    TypeAsUser(field, QStringLiteral("1"));
                    QSignalSpy refusals(field, &NumberTextField::Refused);
                    Enter(field, way, QStringLiteral("2"), before);
                    EXPECT_EQ(field->text(), AtStart(before) ? u"21" : u"12");
                    EXPECT_EQ(refusals.count(), 0);
                }
            }
        }
    }
}

// The dead key "´" and a digit after it: refused and named, whether it
// reaches the field as a key of its own or an input method took it into a
// composition that came to nothing; composed into a letter, the letter is
// refused and named. A number field takes no input method, so that the
// window system hands it the dead key itself; Compose likewise.
TEST_F(NumberFieldTypingTest, ADeadKeyOrComposeIsARefusedKeyAndHoldsBackTheDigitsAfterIt)
{
    for (const char* mask : {"9999.9999", "9999"}) {
        const bool decimal = QString::fromLatin1(mask).contains(u'.');
        for (const RefusedKey::Kind kind : {RefusedKey::Kind::DeadKey, RefusedKey::Kind::DeadKeyInInputMethod,
                                            RefusedKey::Kind::DeadKeyComposingALetter}) {
            const RefusedKey key = RefusedKey::Dead(kind);
            SCOPED_TRACE(std::string(mask) + ": 1, " + key.Name() + ", 5");
            NumberTextField* field = Make(mask);
            EXPECT_FALSE(field->inputMethodQuery(Qt::ImEnabled).toBool());
            QSignalSpy refusals(field, &NumberTextField::Refused);
            TypeAsUser(field, QStringLiteral("1"));
            key.Press(field);
            EXPECT_EQ(field->text(), u"1");
            ASSERT_EQ(refusals.count(), kind == RefusedKey::Kind::DeadKeyComposingALetter ? 2 : 1);
            EXPECT_EQ(NoticeAt(field), key.Notice(decimal));
            TypeAsUser(field, QStringLiteral("5"));
            EXPECT_EQ(field->text(), u"1") << "never 15";
            EXPECT_EQ(refusals.last().at(0).toString(), key.Notice(decimal));
            EXPECT_EQ(NoticeAt(field), key.Notice(decimal));
        }
    }
    // Each dead key is named by its mark; one held with Control types
    // nothing and is no refusal, its release included.
    const std::pair<Qt::Key, const char16_t*> named[] = {
        {Qt::Key_Dead_Grave, u"`"},          {Qt::Key_Dead_Circumflex, u"^"}, {Qt::Key_Dead_Diaeresis, u"\u00A8"},
        {Qt::Key_Dead_Caron, u"\u02C7"},     {Qt::Key_Dead_Belowdot, u"\u25CC\u0323"},
        {Qt::Key_Dead_Stroke, u"\u25CC\u0335"}, {Qt::Key_Dead_Longsolidusoverlay, u"\u25CC\u0338"},
    };
    for (const auto& [dead, mark] : named) {
        NumberTextField* field = Make("9999");
        QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), dead, QString(), Qt::NoModifier);
        EXPECT_EQ(NoticeAt(field), QStringLiteral("'%1' is not part of a number: the digits after it were not taken")
                                       .arg(QString::fromUtf16(mark)));
    }
    // Compose, "1", "2" makes "½" where an input method composes it: where
    // none does, Compose is refused and what follows held back, never 12.
    const QString compose = QStringLiteral("Compose types nothing in a number field: the digits after it were not taken");
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "Compose pressed" : "Compose taken by an input method");
        NumberTextField* field = Make("9999");
        TypeAsUser(field, QStringLiteral("1"));
        QTest::sendKeyEvent(pressed ? QTest::Click : QTest::Release, window_->windowHandle(), Qt::Key_Multi_key, QString(),
                            Qt::NoModifier);
        EXPECT_EQ(NoticeAt(field), compose);
        TypeAsUser(field, QStringLiteral("12"));
        EXPECT_EQ(field->text(), u"1");
        EXPECT_EQ(NoticeAt(field), compose);
    }
    NumberTextField* field = Make("9999");
    QSignalSpy refusals(field, &NumberTextField::Refused);
    QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), Qt::Key_Dead_Acute, QString(), Qt::ControlModifier);
    TypeAsUser(field, QStringLiteral("5"));
    EXPECT_EQ(field->text(), u"5");
    EXPECT_EQ(refusals.count(), 0);
}

// A paste of a clipboard that holds no text (nothing, an image, blanks only)
// changes nothing and is told, over a selected figure as at the cursor: the
// figure is never erased to read 0. The field's own menu offers no Paste.
TEST_F(NumberFieldTypingTest, APasteOfNoTextIsRefusedAndNeverErasesTheFigure)
{
    const QString NoFigure = QStringLiteral("The clipboard holds no figure: nothing was changed");
    enum class Clip { Nothing, Image, Blanks };
    for (const char* mask : {"9999.9999", "9999"}) {
        for (const Clip clip : {Clip::Nothing, Clip::Image, Clip::Blanks}) {
            for (const WayIn way : {WayIn::CtrlV, WayIn::ShiftInsert, WayIn::EditPaste, WayIn::EditMenu, WayIn::ContextMenu}) {
                for (const bool selected : {true, false}) {
                    SCOPED_TRACE(std::string(mask) + ": clipboard " + std::to_string(int(clip)) + " " + NameOf(way)
                                 + (selected ? " over the figure" : " at the cursor"));
                    NumberTextField* field = Make(mask);
                    TypeAsUser(field, QStringLiteral("12"));
                    if (selected) QTest::keyClick(window_->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                    QClipboard* clipboard = QGuiApplication::clipboard();
                    switch (clip) {
                    case Clip::Nothing: clipboard->clear(); break;
                    case Clip::Image: {
                        QImage image(4, 4, QImage::Format_RGB32);
                        image.fill(Qt::red);
                        clipboard->setImage(image);
                        break;
                    }
                    case Clip::Blanks: clipboard->setText(QStringLiteral(" \t ")); break;
                    }
                    ASSERT_TRUE(clipboard->text().trimmed().isEmpty());
                    QSignalSpy refusals(field, &NumberTextField::Refused);
                    QSignalSpy changes(field, &QLineEdit::textChanged);
                    if (way == WayIn::ContextMenu) {
                        WaysInDetail::ClickAtCursor(field, Qt::RightButton);
                        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        ASSERT_NE(menu, nullptr);
                        QAction* paste = WaysInDetail::ItemCaptioned(menu, QStringLiteral("&Paste"));
                        ASSERT_NE(paste, nullptr);
                        // Qt offers it for blanks, which the field then refuses.
                        if (clip == Clip::Blanks) {
                            WaysInDetail::Choose(menu, paste);
                            QCoreApplication::processEvents();
                        } else {
                            EXPECT_FALSE(paste->isEnabled());
                            menu->close();
                            EXPECT_EQ(field->text(), u"12");
                            continue;
                        }
                    } else {
                        PasteAsItStands(field, way);
                    }
                    EXPECT_EQ(field->text(), u"12");
                    EXPECT_EQ(field->selectedText(), selected ? u"12" : u"");
                    EXPECT_EQ(changes.count(), 0);
                    EXPECT_EQ(refusals.count(), 1);
                    EXPECT_EQ(NoticeAt(field), NoFigure);
                }
            }
        }
    }
}

// A figure dropped in front of the refused key's figure is held back as one
// dropped behind it: "1/" and a "2" dropped at the start is no 21.
TEST_F(NumberFieldTypingTest, AFigureDroppedInFrontOfTheRefusedKeyIsHeldBackToo)
{
    NumberTextField* field = Make("9999.9999");
    TypeAsUser(field, QStringLiteral("1/"));
    QSignalSpy refusals(field, &NumberTextField::Refused);
    DropAt(field, StartOf(field), QStringLiteral("2"));
    EXPECT_EQ(field->text(), u"1");
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_EQ(NoticeAt(field), Slash);
}

// A middle click pastes the X11 selection where it points: where a key was
// just refused, the figure in it is held back as a pasted one is, at the
// cursor or in the blank part of a right-aligned field, in front of the
// figure; without a refusal it is taken there. Runs where the window system
// keeps a selection; NumberFieldOnX11 runs it on an X display of its own.
TEST_F(NumberFieldTypingTest, AMiddleClickPastesTheSelectionAndObeysARefusal)
{
    if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "the window system keeps no selection";
    for (const char* mask : {"9999.9999", "9999"}) {
        for (const bool blank : {false, true}) {
            SCOPED_TRACE(std::string(mask) + (blank ? " in the blank part" : " at the cursor"));
            const QString notice = KeyBetweenDigits::Typed('/', QString::fromLatin1(mask).contains(u'.')).notice;
            NumberTextField* field = Make(mask, blank ? Qt::AlignRight : Qt::AlignLeft);
            TypeAsUser(field, QStringLiteral("1/"));
            PutNoticeAway(field);
            QSignalSpy refusals(field, &NumberTextField::Refused);
            QGuiApplication::clipboard()->setText(QStringLiteral("2"), QClipboard::Selection);
            const QPoint at = blank ? StartOf(field) : WaysInDetail::CursorAt(field);
            QTest::mouseClick(window_->windowHandle(), Qt::MiddleButton, {}, field->mapTo(window_, at));
            EXPECT_EQ(field->text(), u"1");
            EXPECT_EQ(refusals.count(), 1);
            EXPECT_EQ(NoticeAt(field), notice);

            field = Make(mask, blank ? Qt::AlignRight : Qt::AlignLeft);
            TypeAsUser(field, QStringLiteral("1"));
            QGuiApplication::clipboard()->setText(QStringLiteral("2"), QClipboard::Selection);
            QTest::mouseClick(window_->windowHandle(), Qt::MiddleButton, {}, field->mapTo(window_, at));
            EXPECT_EQ(field->text(), blank ? u"21" : u"12");
        }
    }
}

// Runs the widget tests the filter names on a real X display of its own:
// whether the count of them ran and passed, none skipped.
void ExpectPassedOnX11(const QString& filter, int count)
{
    if (!BareDisplay::Available()) GTEST_SKIP() << "needs Xvfb";
    BareDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";
    QProcess tests;
    tests.setProcessEnvironment(display.Environment());
    tests.setProcessChannelMode(QProcess::MergedChannels);
    tests.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(tests.waitForFinished(110000));
    const QString output = QString::fromLocal8Bit(tests.readAll());
    EXPECT_EQ(tests.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] %1 test").arg(count))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << "the display keeps a selection, and xdotool drives it";
}

// The offscreen platform the suite runs on keeps no selection and moves no
// keyboard between windows by itself: the middle click, every other way in,
// the window losing the keyboard and the dead key are tried again on a real
// X display, with the window system's own selection, focus, keys, clicks and
// drags.
TEST(NumberFieldOnX11, EveryWayInAMiddleClickWithTheSelectionIncludedObeysARefusal)
{
    ExpectPassedOnX11(QStringLiteral("NumberFieldTypingTest.AMiddleClick*:NumberFieldTypingTest.WithoutARefusal*:"
                                     "*NumberFieldHoldTest.*/Nothing"),
                      4);
}

TEST(NumberFieldOnX11, EveryWayInAfterTheWindowLostTheKeyboardObeysARefusal)
{
    ExpectPassedOnX11(QStringLiteral("*NumberFieldHoldTest.*/WindowLeft"), 1);
}

TEST(NumberFieldOnX11, EveryWayInInFrontAfterTheWindowLostTheKeyboardObeysARefusal)
{
    ExpectPassedOnX11(QStringLiteral("*NumberFieldHoldTest.*/WindowLeftAtStart"), 1);
}

TEST(NumberFieldOnX11, TheWindowSystemsOwnKeysClicksAndDragsObeyARefusal)
{
    ExpectPassedOnX11(QStringLiteral("NumberFieldTypingTest.TheWindowSystems*"), 1);
}

namespace {

// Runs xdotool on the display the test's windows are on, handling the
// program's events meanwhile (a drag runs its own loop until the drop);
// whether it ran through.
//
// A key the keyboard map lacks (the display's is American: no dead key, no
// Compose) xdotool lends a spare key code for as long as it takes to press
// it: the key is given time to reach the program, which reads the map
// again when told it changed, before the code is taken back.
bool XTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(10000)) return false;
    return QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 20000)
           && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The point of the widget on the screen, as xdotool takes it.
QStringList ScreenPoint(const QWidget* widget, QPoint point)
{
    const QPoint screen = widget->mapToGlobal(point);
    return {QString::number(screen.x()), QString::number(screen.y())};
}

}  // namespace

// The four ways round a refusal once found in the running program, with the
// window system's own input: "1/" and a "2" dragged from another window
// (whose press takes the keyboard) and dropped behind the figure or in front
// of it; a middle click in the blank part of a right-aligned field; the dead
// key "´" and "5" (and Compose, "1", "2"); the keyboard gone to another
// window and back before "5" is typed. The field keeps its figure each time,
// and the notice stands. Runs on X11 with xdotool; NumberFieldOnX11 runs it
// on an X display of its own.
TEST_F(NumberFieldTypingTest, TheWindowSystemsOwnKeysClicksAndDragsObeyARefusal)
{
    if (QGuiApplication::platformName() != u"xcb" || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs X11 and xdotool";
    auto ready = [this](NumberTextField* field) {
        window_->resize(300, 120);
        field->setGeometry(10, 10, 160, 24);
        neighbour_->move(10, 60);
        WindowAway::Activate(window_);
        field->setFocus();
        return QTest::qWaitForWindowExposed(window_) && field->hasFocus();
    };
    auto type = [](const char* keys) {
        return XTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QString::fromLatin1(keys)});
    };
    auto below = [this](QWidget& other) {
        other.setGeometry(window_->geometry().translated(0, window_->frameGeometry().height() + 40));
        other.show();
        return QTest::qWaitForWindowExposed(&other);
    };

    // Dragged from another window, dropped behind the figure or in front.
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "dropped at the start" : "dropped at the end");
        NumberTextField* field = Make("9999.9999");
        ASSERT_TRUE(ready(field));
        ASSERT_TRUE(type("1/"));
        ASSERT_TRUE(QTest::qWaitFor([field] { return NoticeAt(field) == Slash; }, 5000));
        PutNoticeAway(field);
        QWidget source;
        source.setWindowTitle(QStringLiteral("Drag source"));
        auto* line = new QLineEdit(QStringLiteral("2"), &source);
        line->setGeometry(10, 10, 100, 24);
        line->setDragEnabled(true);
        ASSERT_TRUE(below(source));
        line->selectAll();
        QSignalSpy refusals(field, &NumberTextField::Refused);
        const QStringList move = {QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove")};
        ASSERT_TRUE(XTool(QStringList{QStringLiteral("mousemove")}
                          + ScreenPoint(line, QPoint(line->contentsRect().left() + 5, line->height() / 2))
                          + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + move
                          + ScreenPoint(field, QPoint(field->width() / 2, field->height() + 30)) + move
                          + ScreenPoint(field, front ? StartOf(field) : QPoint(field->width() - 10, field->height() / 2))
                          + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"),
                                        QStringLiteral("1")}));
        EXPECT_TRUE(QTest::qWaitFor([&refusals] { return refusals.count() > 0; }, 5000)) << "the drop came";
        EXPECT_EQ(QApplication::activeWindow(), &source) << "the press in the drag's source took the keyboard";
        EXPECT_EQ(field->text(), u"1");
        EXPECT_EQ(NoticeAt(field), Slash);
    }

    // A middle click in the blank part of a right-aligned field.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "after '/'" : "without a refusal");
        NumberTextField* field = Make("9999", Qt::AlignRight);
        ASSERT_TRUE(ready(field));
        ASSERT_TRUE(type(refused ? "1/" : "1"));
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->text() == u"1"; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([field, refused] { return (NoticeAt(field) != NoNotice) == refused; }, 5000));
        QGuiApplication::clipboard()->setText(QStringLiteral("2"), QClipboard::Selection);
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->ownsSelection(); }, 5000));
        QSignalSpy refusals(field, &NumberTextField::Refused);
        // A click soon after the last one there would be a double click,
        // which pastes where the cursor is.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        ASSERT_TRUE(XTool(QStringList{QStringLiteral("mousemove")} + ScreenPoint(field, StartOf(field))
                          + QStringList{QStringLiteral("click"), QStringLiteral("2")}));
        if (refused) {
            EXPECT_TRUE(QTest::qWaitFor([&refusals] { return refusals.count() > 0; }, 5000));
            EXPECT_EQ(field->text(), u"1");
            EXPECT_EQ(NoticeAt(field), KeyBetweenDigits::Typed('/', false).notice);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([field] { return field->text() == u"21"; }, 5000))
                << "pasted in front, not " << field->text().toStdString();
        }
    }

    // The dead key as the keyboard gives it, composing nothing with the "5"
    // after it; then with "e", which it would have made an "é" of.
    const QString deadKey = QStringLiteral("'\u00B4' is not part of a number: the digits after it were not taken");
    for (const char* after : {"5", "e5"}) {
        SCOPED_TRACE(std::string("1, the dead key, ") + after);
        NumberTextField* field = Make("9999.9999");
        ASSERT_TRUE(ready(field));
        QSignalSpy refusals(field, &NumberTextField::Refused);
        ASSERT_TRUE(type("1"));
        ASSERT_TRUE(XTool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("400"), QStringLiteral("dead_acute")}));
        ASSERT_TRUE(type(after));
        const int told = 1 + int(std::strlen(after));
        EXPECT_TRUE(QTest::qWaitFor([&refusals, told] { return refusals.count() == told; }, 5000)) << refusals.count();
        EXPECT_EQ(field->text(), u"1") << "never 15";
        ASSERT_FALSE(refusals.isEmpty());
        EXPECT_EQ(refusals.first().at(0).toString(), deadKey) << "the dead key, named";
        EXPECT_EQ(NoticeAt(field), std::strlen(after) == 1 ? deadKey : AfterE);
    }

    // Compose, "1", "2", which an input method would have made "½" of.
    {
        NumberTextField* field = Make("9999");
        ASSERT_TRUE(ready(field));
        QSignalSpy refusals(field, &NumberTextField::Refused);
        ASSERT_TRUE(type("1"));
        ASSERT_TRUE(XTool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("400"), QStringLiteral("Multi_key")}));
        ASSERT_TRUE(type("12"));
        EXPECT_TRUE(QTest::qWaitFor([&refusals] { return refusals.count() == 3; }, 5000)) << refusals.count();
        EXPECT_EQ(field->text(), u"1") << "never 112";
        EXPECT_EQ(NoticeAt(field), QStringLiteral("Compose types nothing in a number field: the digits after it were not taken"));
    }

    // The keyboard taken by another window and given back, as Alt+Tab does.
    NumberTextField* field = Make("9999");
    ASSERT_TRUE(ready(field));
    ASSERT_TRUE(type("18,"));
    ASSERT_TRUE(QTest::qWaitFor([field] { return NoticeAt(field) == WholeOnlyComma; }, 5000));
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    auto* otherLine = new QLineEdit(&other);
    ASSERT_TRUE(below(other));
    ASSERT_TRUE(XTool({QStringLiteral("windowfocus"), QString::number(other.winId())}));
    ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }, 5000));
    EXPECT_TRUE(otherLine->hasFocus());
    ASSERT_TRUE(XTool({QStringLiteral("windowfocus"), QString::number(window_->winId())}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window_; }, 5000));
    ASSERT_TRUE(field->hasFocus());
    QSignalSpy refusals(field, &NumberTextField::Refused);
    ASSERT_TRUE(type("5"));
    EXPECT_TRUE(QTest::qWaitFor([&refusals] { return refusals.count() > 0; }, 5000));
    EXPECT_EQ(field->text(), u"18") << "never 185";
    EXPECT_EQ(NoticeAt(field), WholeOnlyComma);
}

// Without a refusal every way in works as it did: a whole number is taken
// whole, a comma is the point, and what the mask refuses is told in its
// words.
TEST_F(NumberFieldTypingTest, WithoutARefusalEveryWayInIsTakenAsBefore)
{
    struct Case {
        const char* mask;
        const char* entered;
        const char* shown;
        const QString& refusal;
    };
    const Case cases[] = {
        {"9999.9999", "12", "12", None},  {"9999.9999", "1,5", "1.5", None}, {"9999.9999", ",25", ".25", None},
        {"9999", "12", "12", None},       {"999", "100", "100", None},       {"", "-0,5", "-0.5", None},
        {"9999.9999", "12345", "", Decimal},
    };
    for (const Case& c : cases) {
        for (const WayIn way : EveryWayIn) {
            SCOPED_TRACE(std::string(c.mask) + ": " + c.entered + " " + NameOf(way));
            NumberTextField* field = Make(c.mask);
            QSignalSpy refusals(field, &NumberTextField::Refused);
            Enter(field, way, QString::fromLatin1(c.entered));
            // Typed, the mask refuses the key beyond it and the rest is taken.
            const bool typedPart = way == WayIn::Typed && !c.refusal.isEmpty();
            EXPECT_EQ(field->text(), typedPart ? QStringLiteral("1234") : QString::fromLatin1(c.shown));
            EXPECT_EQ(refusals.count(), c.refusal.isEmpty() ? 0 : 1);
            EXPECT_EQ(NoticeAt(field), c.refusal.isEmpty() ? NoNotice : c.refusal);
        }
    }
}

// A key held with Control, Alt or Meta types nothing into a number field:
// where it would have typed a character it is told by its name, and holds
// back the digits after it as any refused key ("1", Super+"/", "2" is no
// 12). The field's own commands work as always.
TEST_F(NumberFieldTypingTest, AKeyHeldWithACommandModifierTypesNothingAndIsTold)
{
    struct Case {
        Qt::KeyboardModifiers held;
        char key;
        const char* named;
    };
    const Case cases[] = {
        {Qt::MetaModifier, '5', "Meta+5"},
        {Qt::MetaModifier, '/', "Meta+/"},
        {Qt::ControlModifier, '5', "Ctrl+5"},
        {Qt::ControlModifier, '/', "Ctrl+/"},
        {Qt::AltModifier, '5', "Alt+5"},
        {Qt::AltModifier, '/', "Alt+/"},
        {Qt::ControlModifier | Qt::AltModifier, '5', "Ctrl+Alt+5"},
        {Qt::ControlModifier | Qt::AltModifier, '/', "Ctrl+Alt+/"},
        {Qt::MetaModifier | Qt::ShiftModifier, '5', "Meta+5"},
        {Qt::MetaModifier | Qt::ShiftModifier, '/', "Meta+/"},
        {Qt::MetaModifier | Qt::KeypadModifier, '5', "Meta+5"},
    };
    for (const char* mask : {"9999.9999", "9999"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mask) + ": 1, " + c.named + ", 2");
            const QString notice =
                QString::fromLatin1(c.named) + QStringLiteral(" types nothing in a number field: the digits after it were not taken");
            NumberTextField* field = Make(mask);
            QSignalSpy refusals(field, &NumberTextField::Refused);
            TypeAsUser(field, QStringLiteral("1"));
            QTest::keyClick(field->window()->windowHandle(), c.key, c.held);
            EXPECT_EQ(field->text(), u"1");
            ASSERT_EQ(refusals.count(), 1);
            EXPECT_EQ(NoticeAt(field), notice);
            TypeAsUser(field, QStringLiteral("2"));
            EXPECT_EQ(field->text(), u"1");
            EXPECT_EQ(refusals.count(), 2);
            EXPECT_EQ(NoticeAt(field), notice);
            // Removing text ends the hold.
            QTest::keyClick(field, Qt::Key_Backspace);
            TypeAsUser(field, QStringLiteral("2"));
            EXPECT_EQ(field->text(), u"2");
        }
    }

    // Select All, Copy, Cut, Undo and Paste by their keys, held with Control.
    NumberTextField* field = Make("9999.9999");
    QWindow* window = field->window()->windowHandle();
    QSignalSpy refusals(field, &NumberTextField::Refused);
    TypeAsUser(field, QStringLiteral("12.5"));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), u"12.5");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"12.5");
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), u"");
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), u"12.5");
    QTest::keyClick(window, Qt::Key_End);
    QGuiApplication::clipboard()->setText(QStringLiteral("25"));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), u"12.525");
    EXPECT_EQ(refusals.count(), 0);
}

TEST_F(NumberFieldTypingTest, EachRefusedKeyIsToldOnceAndTheFieldsOwnTooltipStays)
{
    NumberTextField* field = Make("9999.9999");
    // A shrunk figure's tooltip holds its exact text.
    field->setToolTip(QStringLiteral("exact"));
    QSignalSpy refusals(field, &NumberTextField::Refused);
    QSignalSpy changes(field, &QLineEdit::textChanged);
    QTest::keyClicks(field, QStringLiteral("1234"));
    EXPECT_EQ(changes.count(), 4);
    QTest::keyClicks(field, QStringLiteral("56"));
    EXPECT_EQ(refusals.count(), 2);
    EXPECT_EQ(changes.count(), 4) << "a refused key changes nothing";
    EXPECT_EQ(field->text(), u"1234");
    EXPECT_EQ(field->toolTip(), u"exact");
    // Keys that insert nothing are no refusals.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"124");
    EXPECT_EQ(refusals.count(), 2);
}

TEST_F(NumberFieldTypingTest, TextsTheProgramWritesAreNeitherRefusedNorRewritten)
{
    NumberTextField* field = Make("9999.9999");
    QSignalSpy refusals(field, &NumberTextField::Refused);
    for (const char* text : {"INF", "12345.0000", "-3.5000", " "}) {
        field->setText(QString::fromLatin1(text));
        EXPECT_EQ(field->text(), QString::fromLatin1(text));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(refusals.count(), 0);
    EXPECT_EQ(field->LastRefusal(), QString());
}

// A text the program wrote that the mask does not take (a figure stored
// before the mask, or beyond it) stands as written, and the user's edits of
// it are judged as any: a refused key leaves the text as it was and holds
// back what follows it, whichever way it comes, and a digit beyond the mask
// is refused, so "12345.0000/2" never stands in the field.
TEST_F(NumberFieldTypingTest, AnEditOfAWrittenTextTheMaskRefusesIsJudgedAsAnyEdit)
{
    struct Case {
        const char* mask;
        const char* written;
    };
    for (const Case c : {Case {"9999.9999", "12345.0000"}, Case {"9999.9999", "INF"}, Case {"9999.9999", "-3.5000"},
                         Case {"9999", "12345"}, Case {"999", "1000"}}) {
        for (const WayIn way : EveryWayIn) {
            SCOPED_TRACE(std::string(c.mask) + " holding " + c.written + ", then '/' and \"2\" " + NameOf(way));
            NumberTextField* field = Make(c.mask);
            const QString written = QString::fromLatin1(c.written);
            field->setText(written);
            QSignalSpy refusals(field, &NumberTextField::Refused);
            QSignalSpy changes(field, &QLineEdit::textChanged);
            TypeAsUser(field, QStringLiteral("/"));
            EXPECT_EQ(field->text(), written);
            EXPECT_EQ(NoticeAt(field), Slash);
            PutNoticeAway(field);
            Enter(field, way, QStringLiteral("2"));
            EXPECT_EQ(field->text(), written);
            EXPECT_EQ(changes.count(), 0);
            EXPECT_EQ(refusals.count(), 2);
            EXPECT_EQ(NoticeAt(field), Slash);
        }
    }

    // A digit beyond the mask stays refused, and holds back what follows it;
    // an edit the mask takes stands, and from there the written text is
    // judged as any other.
    NumberTextField* field = Make("9999.9999");
    field->setText(QStringLiteral("12345.0000"));
    QSignalSpy refusals(field, &NumberTextField::Refused);
    TypeAsUser(field, QStringLiteral("5"));
    EXPECT_EQ(field->text(), u"12345.0000");
    EXPECT_EQ(refusals.count(), 1);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), u"2345.0000");
    TypeAsUser(field, QStringLiteral("1"));
    EXPECT_EQ(field->text(), u"2345.0000");
    EXPECT_EQ(refusals.count(), 2);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    TypeAsUser(field, QStringLiteral("7"));
    EXPECT_EQ(field->text(), u"2345.0000") << "held back after the refused 1";
    EXPECT_EQ(refusals.count(), 3);
    QTest::keyClick(field, Qt::Key_Backspace);
    TypeAsUser(field, QStringLiteral("7,5"));
    EXPECT_EQ(field->text(), u"7.5");
    EXPECT_EQ(refusals.count(), 3);
}

// A paste is taken whole or not at all; blanks around it are dropped and a
// comma is the point.
TEST_F(NumberFieldTypingTest, APasteIsTrimmedAndTakenWholeOrRefusedWhole)
{
    struct Case {
        const char* mask;
        const char* before;  // the field's text, all selected unless it ends in "|"
        const char* clipboard;
        const char* shown;
        const QString& refusal;
    };
    const QString none;
    const Case cases[] = {
        {"9999.9999", "7", " 12.5 ", "12.5", none},
        {"9999.9999", "7", "3,25", "3.25", none},
        {"9999.9999", "7", "\t0,25\n", "0.25", none},
        {"9999.9999", "1|", "2.5", "12.5", none},
        {"9999.9999", "12|", "345", "12", Decimal},
        {"9999.9999", "7", "12345", "7", Decimal},
        {"9999.9999", "7", "1 2", "7", Decimal},
        // A paste that begins or ends as the text it replaces: its blank
        // inside is no blank around it ("1 5" is never 15).
        {"9999.9999", "1", "1 2", "1", Decimal},
        {"9999.9999", "12", "1 5", "12", Decimal},
        {"9999.9999", "0.0480", "0 5", "0.0480", Decimal},
        {"9999.9999", "20.0000", "2 5", "20.0000", Decimal},
        {"9999", "30", "3\n4", "30", FourDigits},
        {"9999", "12", "1 2 ", "12", FourDigits},
        {"9999.9999", "3|", " 12 ", "3", Decimal},
        {"9999.9999", "5", " 5 ", "5", none},
        {"9999.9999", "7", "1,234.5", "7", Decimal},
        {"9999.9999", "7", "-5", "7", Decimal},
        {"9999.9999", "7", "5 mg", "7", Decimal},
        {"9999", "7", " 12 ", "12", none},
        {"9999", "7", "3,25", "7", FourDigits},
        {"", "7", " -0,5 ", "-0.5", none},
        {"", "7", "mg", "7", ANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " pasted '" + c.clipboard + "' over " + c.before);
        NumberTextField* field = Make(c.mask);
        QString before = QString::fromLatin1(c.before);
        const bool atEnd = before.endsWith(u'|');
        if (atEnd) before.chop(1);
        QTest::keyClicks(field, before);
        if (!atEnd) field->selectAll();
        QSignalSpy refusals(field, &NumberTextField::Refused);
        PutNoticeAway(field);
        Paste(field, QString::fromLatin1(c.clipboard));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(refusals.count(), c.refusal.isEmpty() ? 0 : 1);
        EXPECT_EQ(field->LastRefusal(), c.refusal);
        EXPECT_EQ(NoticeAt(field), c.refusal.isEmpty() ? NoNotice : c.refusal);
    }
}

TEST_F(NumberFieldTypingTest, APasteFromTheEditMenuIsCheckedAndToldAlike)
{
    NumberTextField* field = Make("9999.9999");
    QSignalSpy refusals(field, &NumberTextField::Refused);
    QGuiApplication::clipboard()->setText(QStringLiteral(" 3,25 "));
    Menu::Instance().Item(QStringLiteral("EditPaste"))->trigger();
    EXPECT_EQ(field->text(), u"3.25");
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    field->selectAll();
    Menu::Instance().Item(QStringLiteral("EditPaste"))->trigger();
    EXPECT_EQ(field->text(), u"3.25");
    QCoreApplication::processEvents();
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_EQ(field->LastRefusal(), Decimal);
}

// ".5" gains its "0" when the field is left; the value stays, so the window
// hears of no change.
TEST_F(NumberFieldTypingTest, ANumberWithoutADigitBeforeThePointGainsOneWhenTheFieldIsLeft)
{
    enum Leave { Tab, Return, Elsewhere };
    struct Case {
        const char* mask;
        const char* keys;
        Leave leave;
        const char* shown;
    };
    const Case cases[] = {
        {"9999.9999", ".5", Tab, "0.5"},
        {"9999.9999", ",25", Return, "0.25"},
        {"9999.9999", ".5", Elsewhere, "0.5"},
        {"9999.9999", ".0001", Tab, "0.0001"},
        {"", "-.5", Tab, "-0.5"},
        {"", "+,5", Elsewhere, "+0.5"},
        {"9999.9999", ".", Tab, "."},
        {"9999.9999", "0.5", Tab, "0.5"},
        {"9999.9999", "1.5", Return, "1.5"},
        {"", "-", Tab, "-"},
        // A point with no digit after it goes.
        {"9999.9999", "1.", Tab, "1"},
        {"9999.9999", "12,", Return, "12"},
        {"", "-3.", Elsewhere, "-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.keys);
        NumberTextField* field = Make(c.mask);
        QTest::keyClicks(field, QString::fromLatin1(c.keys));
        const double value = static_cast<DoubleTextField*>(field)->value();
        QSignalSpy changes(field, &QLineEdit::textChanged);
        switch (c.leave) {
        case Tab:
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_TRUE(neighbour_->hasFocus());
            break;
        case Return:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Elsewhere:
            neighbour_->setFocus(Qt::MouseFocusReason);
            break;
        }
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(static_cast<DoubleTextField*>(field)->value(), value);
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST_F(NumberFieldTypingTest, TheDigitIsAddedWhereTheTextIsStillBeingTyped)
{
    NumberTextField* field = Make("9999.9999");
    QTest::keyClicks(field, QStringLiteral(".5"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("1"));
    EXPECT_EQ(field->text(), u"0.51") << "the cursor stays behind what was typed";
    // A field only shown is never rewritten.
    NumberTextField* result = Make("");
    result->setText(QStringLiteral(".5"));
    result->setReadOnly(true);
    result->setFocus();
    neighbour_->setFocus();
    EXPECT_EQ(result->text(), u".5");
}

}  // namespace
