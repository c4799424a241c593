#include "calculator/CalculatorFixture.h"
#include "support/HeldBackAfterRefusal.h"
#include "support/KeyBetweenDigits.h"
#include "support/NoticeAtField.h"
#include "support/UserKeys.h"
#include "support/WaysIn.h"

#include "app/App.h"
#include "base/NumberText.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QImage>
#include <QKeySequence>

namespace {

const QString Decimal = QStringLiteral("Up to 4 digits before the point and 4 after");
const QString WholeOnly = QStringLiteral("Whole numbers only: the digits after the point were not taken");
const QString WholeOnlyComma = QStringLiteral("Whole numbers only: the digits after the comma were not taken");
const QString OnePoint = QStringLiteral("One decimal point only: the digits after the second point were not taken");
const QString OnePointComma = QStringLiteral("One decimal point only: the digits after the comma were not taken");
const QString AfterMinus = QStringLiteral("No sign in this field: the digits after '-' were not taken");

// The user's keys in the calculator's typed fields: what a field takes, what
// it tells when it takes nothing, and the figures that follow.
class TypingTest : public CalculatorFixture {
protected:
    enum class Field { Dose, Concentration, Reservoir, Lockout, Percent };
    enum class Action { Keys, NumberPad, Paste };

    void SetUp() override
    {
        CalculatorFixture::SetUp();
        // The first worked example: a rate of 0.5 ml/day.
        Choose(0, QStringLiteral("Morphine"));
        Choose(1, QStringLiteral("Clonidine"));
        SetPumpBlock(20, 10, 4);
        Type(w->DesiredDoseTextField(0), QStringLiteral("1"));
        Type(w->ConcentrationTextField(0), QStringLiteral("2"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("3"));
        ASSERT_TRUE(w->PTMLockoutHours()->isEnabled());
        ASSERT_EQ(w->RateTextField()->text(), u"0.5000");
        w->show();
        QApplication::setActiveWindow(w);
    }

    NumberTextField* FieldOf(Field field) const
    {
        switch (field) {
        case Field::Dose: return w->DesiredDoseTextField(0);
        case Field::Concentration: return w->ConcentrationTextField(0);
        case Field::Reservoir: return w->ReservoirVolume();
        case Field::Lockout: return w->PTMLockoutHours();
        case Field::Percent: return w->PTMPercentDailyDose();
        }
        return nullptr;
    }
    // The figure that follows from the field: the rate from the dose and the
    // concentration, the refill interval from the reservoir, the actual daily
    // dose from the lockout.
    QString FigureOf(Field field) const
    {
        switch (field) {
        case Field::Dose:
        case Field::Concentration: return w->RateTextField()->text();
        case Field::Reservoir: return w->RefillIntervalWithoutPTM()->text();
        case Field::Lockout:
        case Field::Percent: return w->ActualDailyDoseTextField(0)->text();
        }
        return {};
    }

    // Empties the field and types the keys, as the user would.
    static void TypeKeys(NumberTextField* field, const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, keys, modifiers);
    }
    // Every number field the user types into: each row's dose, the
    // concentration, the reservoir and the two bolus settings. Every row has
    // its drug, so every dose field takes keys.
    QList<NumberTextField*> TypedFields()
    {
        const char* drugs[] = {"Hydromorphone", "Ziconitide", "Fentanyl", "Sufentanil", "Bupivacaine", "Clonidine"};
        for (int row = 2; row < 8; ++row) Choose(row, QString::fromLatin1(drugs[row - 2]));
        QList<NumberTextField*> typed;
        for (int row = 0; row < 8; ++row) typed << w->DesiredDoseTextField(row);
        typed << w->ConcentrationTextField(0) << w->ReservoirVolume() << w->PTMPercentDailyDose() << w->PTMLockoutHours();
        return typed;
    }
    // Pastes over the field's whole text.
    static void PasteOver(NumberTextField* field, const QString& clipboard)
    {
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(TypingTest, WhatTheFieldsTakeGivesTheFiguresOfThePlainNumber)
{
    const QString FourDigits = QStringLiteral("Whole numbers of up to 4 digits");
    const QString ThreeDigits = QStringLiteral("Whole numbers of up to 3 digits");
    const QString Percent = QStringLiteral("Up to 100 percent");
    const QString none;
    struct Case {
        Field field;
        Action action;
        const char* input;
        const char* shown;        // what the field holds afterwards
        const char* figure;       // the figure that follows
        const QString& refusal;   // empty: nothing refused
    };
    // Before each case the dose is 1, the concentration 2, the reservoir 20
    // and the lockout 4.
    const Case cases[] = {
        {Field::Dose, Action::Keys, "1,5", "1.5", "0.7500", none},
        {Field::Dose, Action::NumberPad, "0,25", "0.25", "0.1250", none},
        {Field::Dose, Action::Keys, "12345", "1234", "617.0000", Decimal},
        {Field::Dose, Action::Keys, "1.2.3", "1.2", "0.6000", OnePoint},
        {Field::Dose, Action::Keys, "1.000,5", "1.000", "0.5000", OnePointComma},
        {Field::Dose, Action::Keys, "-5", "", "0.0000", AfterMinus},
        {Field::Dose, Action::Paste, " 12.5 ", "12.5", "6.2500", none},
        {Field::Dose, Action::Paste, "3,25", "3.25", "1.6250", none},
        {Field::Dose, Action::Paste, "12345", "1", "0.5000", Decimal},
        {Field::Concentration, Action::Keys, "1,5", "1.5", "0.6667", none},
        {Field::Concentration, Action::NumberPad, "0,25", "0.25", "4.0000", none},
        {Field::Concentration, Action::Keys, "12345", "1234", "0.0008", Decimal},
        {Field::Concentration, Action::Keys, "1.2.3", "1.2", "0.8333", OnePoint},
        {Field::Concentration, Action::Keys, "1.000,5", "1.000", "1.0000", OnePointComma},
        {Field::Concentration, Action::Keys, "-5", "", "INF", AfterMinus},
        {Field::Concentration, Action::Paste, " 12.5 ", "12.5", "0.0800", none},
        {Field::Concentration, Action::Paste, "3,25", "3.25", "0.3077", none},
        {Field::Reservoir, Action::Keys, "1,5", "1", "2", WholeOnlyComma},
        {Field::Reservoir, Action::Keys, "12,5", "12", "24", WholeOnlyComma},
        {Field::Reservoir, Action::Keys, "12.5", "12", "24", WholeOnly},
        {Field::Reservoir, Action::NumberPad, "12,5", "12", "24", WholeOnlyComma},
        {Field::Reservoir, Action::NumberPad, "40", "40", "80", none},
        {Field::Reservoir, Action::Keys, "12345", "1234", "2468", FourDigits},
        {Field::Reservoir, Action::Keys, "1.2.3", "1", "2", WholeOnly},
        {Field::Reservoir, Action::Keys, "-5", "", "0", AfterMinus},
        {Field::Reservoir, Action::Paste, " 12 ", "12", "24", none},
        {Field::Reservoir, Action::Paste, "3,25", "20", "40", FourDigits},
        {Field::Reservoir, Action::Paste, " 12.5 ", "20", "40", FourDigits},
        {Field::Lockout, Action::Keys, "1,5", "1", "3.4000", WholeOnlyComma},
        {Field::Lockout, Action::Keys, "12.5", "12", "1.2000", WholeOnly},
        {Field::Lockout, Action::NumberPad, "8", "8", "1.3000", none},
        {Field::Lockout, Action::Keys, "1234", "123", "1.0195", ThreeDigits},
        {Field::Lockout, Action::Keys, "-5", "", "INF", AfterMinus},
        {Field::Lockout, Action::Paste, " 12 ", "12", "1.2000", none},
        {Field::Lockout, Action::Paste, "3,25", "4", "1.6000", ThreeDigits},
        // More than the whole daily dose is no bolus: the field takes 100 and says so.
        {Field::Percent, Action::Keys, "100", "100", "7.0000", none},
        {Field::Percent, Action::Keys, "150", "100", "7.0000", Percent},
        {Field::Percent, Action::Keys, "12,5", "12", "1.7200", WholeOnlyComma},
        {Field::Percent, Action::Keys, "1,5", "1", "1.0600", WholeOnlyComma},
        {Field::Percent, Action::Paste, "250", "100", "7.0000", Percent},
    };
    const QStringList start = Screen();
    for (const Case& c : cases) {
        NumberTextField* field = FieldOf(c.field);
        SCOPED_TRACE(field->objectName().toStdString() + " given '" + c.input + "'");
        const QString before = field->text();
        QSignalSpy refusals(field, &NumberTextField::Refused);
        PutNoticeAway(field);
        const QString input = QString::fromLatin1(c.input);
        switch (c.action) {
        case Action::Keys: TypeKeys(field, input); break;
        case Action::NumberPad: TypeKeys(field, input, Qt::KeypadModifier); break;
        case Action::Paste: PasteOver(field, input); break;
        }
        const QString shown = QString::fromLatin1(c.shown);
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(FigureOf(c.field), QString::fromLatin1(c.figure));
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(refusals.count(), 0);
            EXPECT_EQ(NoticeAt(field), NoNotice);
        } else {
            ASSERT_GE(refusals.count(), 1);
            EXPECT_EQ(refusals.last().at(0).toString(), c.refusal);
            EXPECT_EQ(field->LastRefusal(), c.refusal);
            EXPECT_EQ(NoticeAt(field), c.refusal);
        }
        // The same figures as the plain number typed.
        const QStringList figures = Screen();
        TypeKeys(field, shown);
        EXPECT_EQ(Screen(), figures);
        // Back to where the case began.
        TypeKeys(field, before);
        ASSERT_EQ(Screen(), start);
    }
}

// A digit typed after a refused comma or point never joins the whole number:
// "12,5" is 12, never 125, in every whole-number field, and the figures are
// those of 12 once the field is left.
TEST_F(TypingTest, DigitsAfterARefusedPointNeverJoinTheWholeNumber)
{
    struct Case {
        Field field;
        const char* keys;
        const char* shown;
        const char* figure;      // the figure that follows from the field
        const char* withBolus;   // the refill interval with boluses
        const char* corrected;   // after Backspace and "3"
        const QString& notice;
    };
    // The dose is 1 mg/day at 0.5 ml/day, the reservoir 20 ml, 10 percent
    // every 4 hours.
    const Case cases[] = {
        {Field::Reservoir, "12,5", "12", "24", "15", "13", WholeOnlyComma},
        {Field::Reservoir, "12.5", "12", "24", "15", "13", WholeOnly},
        {Field::Percent, "12,5", "12", "1.7200", "23", "13", WholeOnlyComma},
        {Field::Lockout, "1,5", "1", "3.4000", "11", "3", WholeOnlyComma},
    };
    for (const Case& c : cases) {
        NumberTextField* field = FieldOf(c.field);
        SCOPED_TRACE(field->objectName().toStdString() + " typed " + c.keys);
        const QString before = field->text();
        QSignalSpy refusals(field, &NumberTextField::Refused);
        TypeKeys(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(refusals.count(), 2) << "the separator and the digit after it";
        EXPECT_EQ(refusals.last().at(0).toString(), c.notice);
        EXPECT_EQ(NoticeAt(field), c.notice);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(FigureOf(c.field), QString::fromLatin1(c.figure));
        EXPECT_EQ(w->RefillIntervalWithPTM()->text(), QString::fromLatin1(c.withBolus));

        // Backspace ends the refusal: the next digit is taken.
        TypeKeys(field, QString::fromLatin1(c.keys));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("3"));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.corrected));
        const QStringList figures = Screen();
        TypeKeys(field, QString::fromLatin1(c.corrected));
        EXPECT_EQ(Screen(), figures);
        TypeKeys(field, before);
    }
}

// "1.000,5" typed in the German way means 1000.5: it reads 1.000 with the
// comma and the 5 each told, never 1.0005 in silence.
TEST_F(TypingTest, AGroupedNumberInADoseFieldIsToldNeverTakenAsDecimals)
{
    NumberTextField* field = FieldOf(Field::Dose);
    const QStringList start = Screen();
    QSignalSpy refusals(field, &NumberTextField::Refused);
    TypeKeys(field, QStringLiteral("1.000,"));
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_EQ(refusals.last().at(0).toString(), OnePointComma) << "the comma, named at once";
    QTest::keyClick(field, '5');
    ASSERT_EQ(refusals.count(), 2) << "a warning at the 5";
    EXPECT_EQ(refusals.last().at(0).toString(), OnePointComma);
    EXPECT_EQ(NoticeAt(field), OnePointComma);
    EXPECT_EQ(field->text(), u"1.000");
    EXPECT_EQ(w->RateTextField()->text(), u"0.5000");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(Screen(), start);
}

// Every printable ASCII key typed between two digits, as a user types it,
// into every number field the user types into: a field never reads 12 unless
// it took the key ("1/2" is no dose of 12 mg/d, "1e-3" no concentration of
// 13 mg/ml), and every figure is that of what the field shows.
TEST_F(TypingTest, EveryKeyAFieldRefusesHoldsBackTheDigitsAfterIt)
{
    const QList<NumberTextField*> typed = TypedFields();
    // Every other number field only shows a result.
    const QList<NumberTextField*> all = w->findChildren<NumberTextField*>();
    EXPECT_EQ(all.size(), 8 * 3 + 1 + 5);
    for (NumberTextField* field : all) {
        EXPECT_EQ(field->isReadOnly(), !typed.contains(field)) << field->objectName().toStdString();
        EXPECT_TRUE(field->isReadOnly() || field->isEnabled()) << field->objectName().toStdString();
    }

    for (NumberTextField* field : typed) {
        const QString before = field->text();
        const bool decimal = qobject_cast<DoubleTextField*>(field) != nullptr;
        for (QChar key : PrintableASCII()) {
            SCOPED_TRACE(field->objectName().toStdString() + " typed 1" + key.toLatin1() + "2");
            KeyBetweenDigits expected = KeyBetweenDigits::Typed(key.toLatin1(), decimal);
            // More than the whole daily dose is no bolus: 1 and a digit and 2 is taken as 100.
            if (field == w->PTMPercentDailyDose() && key.isDigit())
                expected = {QStringLiteral("100"), QStringLiteral("Up to 100 percent")};
            KeyBetweenDigits::TypeInto(field, key);
            expected.Expect(field);
            // The figures of the number shown, typed plainly.
            const QStringList figures = Screen();
            TypeKeys(field, expected.shown);
            EXPECT_EQ(Screen(), figures);
        }
        TypeKeys(field, before);
    }
}

// "1", a refused key (a slash, a comma in a whole-number field, the dead key
// "´" alone or composed into "é"), then a figure entered any way the user
// has, after what may come before it, in every number field the user types
// into: the field reads 1, the notice says why, and no figure changes ("1/"
// and a pasted "2" is no dose of 12 mg/d at a rate of 12 ml/d, nor a "2"
// dropped in front of it one of 21; "18," and a "5" dropped from another
// window no reservoir of 185 ml).
class TypingHoldTest : public TypingTest, public testing::WithParamInterface<Before> {};

TEST_P(TypingHoldTest, EverythingEnteredAfterARefusedKeyObeysTheRefusal)
{
    const Before before = GetParam();
    const QList<NumberTextField*> typed = TypedFields();
    ASSERT_EQ(typed.size(), 12);
    int cases = 0;
    for (NumberTextField* field : typed) {
        const QString shown = field->text();
        const bool decimal = qobject_cast<DoubleTextField*>(field) != nullptr;
        // Right-aligned: a middle click in front of the figure lands in the
        // field's blank part.
        EXPECT_TRUE(field->alignment() & Qt::AlignRight) << field->objectName().toStdString();
        for (const RefusedKey& key : RefusedKeysOf(decimal)) {
            for (const WayIn way : EveryWayIn) {
                for (const char* figure : {"2", "5", ".5", ",5"}) {
                    SCOPED_TRACE(field->objectName().toStdString() + ": 1, " + key.Name() + ", then " + figure + " "
                                 + NameOf(way) + NameOf(before));
                    TypeKeys(field, QStringLiteral("1"));
                    const QStringList figures = Screen();
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectFigureHeldBackAfterKey(field, key, decimal, way, QString::fromLatin1(figure), before));
                    EXPECT_EQ(Screen(), figures) << "every figure is that of 1";
                    ++cases;
                }
            }
        }
        TypeKeys(field, shown);
    }
    RecordProperty("cases", cases);
}

INSTANTIATE_TEST_SUITE_P(EveryBefore, TypingHoldTest, testing::ValuesIn(EveryBefore), ParameterName);

// A paste of a clipboard with no text (nothing, an image) over a selected
// figure in any typed field: refused and told, the figure and every figure
// that follows from it as they were, never a dose erased to read 0.
TEST_F(TypingTest, APasteOfNoTextOverAFigureChangesNoFigure)
{
    const QString NoFigure = QStringLiteral("The clipboard holds no figure: nothing was changed");
    for (NumberTextField* field : TypedFields()) {
        for (const bool image : {false, true}) {
            for (const WayIn way : {WayIn::CtrlV, WayIn::ShiftInsert, WayIn::EditPaste, WayIn::EditMenu}) {
                SCOPED_TRACE(field->objectName().toStdString() + (image ? ": an image " : ": nothing ") + NameOf(way));
                field->setFocus();
                field->selectAll();
                const QString shown = field->text();
                ASSERT_FALSE(shown.isEmpty());
                const QStringList figures = Screen();
                PutNoticeAway(field);
                if (image) {
                    QImage picture(4, 4, QImage::Format_RGB32);
                    picture.fill(Qt::blue);
                    QGuiApplication::clipboard()->setImage(picture);
                } else {
                    QGuiApplication::clipboard()->clear();
                }
                QSignalSpy changes(field, &QLineEdit::textChanged);
                PasteAsItStands(field, way);
                EXPECT_EQ(field->text(), shown);
                EXPECT_EQ(changes.count(), 0);
                EXPECT_EQ(Screen(), figures);
                EXPECT_EQ(NoticeAt(field), NoFigure);
            }
        }
    }
}

// A key held with Super (Meta), Control or Alt types nothing into any of the
// window's number fields and holds back the digits after it: "1", Super+"/",
// "2" is a dose of 1 mg/d, told, never 12.
TEST_F(TypingTest, AKeyHeldWithACommandModifierTypesNothingInAnyField)
{
    const QList<NumberTextField*> typed = TypedFields();
    const Qt::KeyboardModifiers modifiers[] = {Qt::MetaModifier, Qt::ControlModifier, Qt::AltModifier,
                                               Qt::ControlModifier | Qt::AltModifier, Qt::MetaModifier | Qt::ShiftModifier};
    for (NumberTextField* field : typed) {
        const QString before = field->text();
        for (const Qt::KeyboardModifiers held : modifiers) {
            for (const char key : {'5', '/'}) {
                const QString named =
                    QKeySequence(QKeyCombination(held & ~Qt::ShiftModifier, Qt::Key(key))).toString(QKeySequence::NativeText);
                SCOPED_TRACE(field->objectName().toStdString() + ": 1, " + named.toStdString() + ", 2");
                TypeKeys(field, QStringLiteral("1"));
                const QStringList figures = Screen();
                QTest::keyClick(w->windowHandle(), key, held);
                TypeAsUser(w, QStringLiteral("2"));
                EXPECT_EQ(field->text(), u"1");
                EXPECT_EQ(NoticeAt(field), named + QStringLiteral(" types nothing in a number field: the digits after it were not taken"));
                EXPECT_EQ(Screen(), figures);
            }
        }
        TypeKeys(field, before);
    }

    // Ctrl+Q is still Quit where a number field holds a refusal: with the
    // combination changed it asks first, and Cancel keeps everything.
    NumberTextField* dose = w->DesiredDoseTextField(0);
    TypeKeys(dose, QStringLiteral("1"));
    TypeAsUser(w, QStringLiteral("/"));
    const QStringList figures = Screen();
    ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
    responder->ThenPress(QStringLiteral("Cancel"));
    QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(responder->SeenMessages().contains(
        QStringLiteral("Medication combination in this window was changed.  Close window anyway?")));
    EXPECT_FALSE(app().ShuttingDown());
    EXPECT_EQ(Screen(), figures);
}

// "18,5" typed at speed and Tab at once: the volume reads 18, and the notice
// that says why is still in view when the user looks up.
TEST_F(TypingTest, ARefusalStaysInViewAfterTheFieldIsLeftUntilTheUserTypesElsewhere)
{
    NumberTextField* volume = w->ReservoirVolume();
    volume->setFocus();
    volume->selectAll();
    QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
    // Started before the refusal, so a slow machine can only add to it.
    QElapsedTimer sinceRefused;
    sinceRefused.start();
    TypeAsUser(w, QStringLiteral("18,"));
    TypeAsUser(w, QStringLiteral("5"));
    QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    EXPECT_FALSE(volume->hasFocus());
    EXPECT_EQ(volume->text(), u"18");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"36") << "18 ml at 0.5 ml/day";
    QTest::qWait(1000);
    EXPECT_EQ(NoticeAt(volume), WholeOnlyComma);
    const FieldNotice* notice = FieldNotice::Of(w);
    EXPECT_GE(sinceRefused.elapsed() + notice->RemainingTime(), 4000);
    // Typing in another field: the user has moved on.
    w->PTMLockoutHours()->setFocus();
    w->PTMLockoutHours()->selectAll();
    TypeAsUser(w, QStringLiteral("6"));
    EXPECT_EQ(w->PTMLockoutHours()->text(), u"6");
    EXPECT_EQ(NoticeAt(volume), NoNotice);
    EXPECT_TRUE(notice->isHidden());
}

// The notice of a refusal hides no control, least of all the one Tab goes
// to next: typed into unseen, the user would never read the notice either.
TEST_F(TypingTest, ARefusalsNoticeHidesNoControlAfterTab)
{
    QList<NumberTextField*> typed = {w->DesiredDoseTextField(0), w->DesiredDoseTextField(1), w->ConcentrationTextField(0),
                                     w->ReservoirVolume(),       w->PTMLockoutHours(),       w->PTMPercentDailyDose()};
    for (NumberTextField* field : typed) {
        for (const char* keys : {"1/", "2,5"}) {
            SCOPED_TRACE(field->objectName().toStdString() + " typed " + keys);
            field->setFocus();
            field->selectAll();
            QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
            TypeAsUser(w, QString::fromLatin1(keys));
            if (NoticeAt(field) == NoNotice) continue;  // a comma the field takes
            EXPECT_EQ(ControlsUnderNotice(field), QStringList());
            QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
            ASSERT_NE(NoticeAt(field), NoNotice);
            EXPECT_EQ(ControlsUnderNotice(field), QStringList()) << "after Tab";
            PutNoticeAway(field);
        }
    }
}

TEST_F(TypingTest, ANakedPointGainsItsZeroWhenTheFieldIsLeftAndNoFigureChanges)
{
    enum class Leave { Tab, Return, Click };
    const std::pair<Field, Leave> cases[] = {
        {Field::Dose, Leave::Tab},
        {Field::Dose, Leave::Return},
        {Field::Dose, Leave::Click},
        {Field::Concentration, Leave::Tab},
    };
    for (const auto& [which, leave] : cases) {
        NumberTextField* field = FieldOf(which);
        SCOPED_TRACE(field->objectName().toStdString() + " left by " + std::to_string(int(leave)));
        TypeKeys(field, QStringLiteral(".5"));
        const QStringList figures = Screen();
        TypeKeys(field, QStringLiteral("0.5"));
        ASSERT_EQ(Screen(), figures) << "\".5\" is 0.5";
        TypeKeys(field, QStringLiteral(".5"));
        // As if the combination had just been saved.
        w->CurrentMedicationCombinationChanged = false;
        switch (leave) {
        case Leave::Tab:
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_FALSE(field->hasFocus());
            break;
        case Leave::Return:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Leave::Click:
            QTest::mouseClick(w->DesiredDoseTextField(1), Qt::LeftButton);
            EXPECT_TRUE(w->DesiredDoseTextField(1)->hasFocus());
            break;
        }
        EXPECT_EQ(field->text(), u"0.5");
        EXPECT_EQ(Screen(), figures);
        EXPECT_FALSE(w->CurrentMedicationCombinationChanged) << "nothing of the combination changed";
        TypeKeys(field, which == Field::Dose ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

}  // namespace
