/*
 * Enters figures mixed with stray keys into the number fields of the drug and pump forms, by key,
 * paste and drop, and checks the text shown, the value read, the notice given and the figure
 * stored. Each test opens a form inside RunInEventLoop, puts a row into editing, enters the
 * figure, then leaves by Update or Cancel and closes the window. The table is read directly once
 * the loop has ended, so the stored result doesn't rest on what the form says. Tests that go
 * through several rounds on one record reset its figure by SQL, so each round starts from the same
 * state.
 */
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "support/HeldBackAfterRefusal.h"
#include "support/KeyBetweenDigits.h"
#include "support/NoticeAtField.h"
#include "support/UserKeys.h"
#include "support/WaysIn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// The notices are compared whole, both with the text the Refused signal carries and with the
// notice found at the field, so a change of wording in the fields has to be made here too.
const QString Decimal = QStringLiteral("Up to 4 digits before the point and 4 after");
const QString OnePoint = QStringLiteral("One decimal point only: the digits after the second point were not taken");
const QString OnePointComma = QStringLiteral("One decimal point only: the digits after the comma were not taken");
const QString AfterMinus = QStringLiteral("No sign in this field: the digits after '-' were not taken");
const QString AfterSpace = QStringLiteral("A space is not part of a number: the digits after it were not taken");
const QString Slash = QStringLiteral("'/' is not part of a number: the digits after it were not taken");
// For "12345.5": the 5 is refused by the mask, and the point and digit after it are then held
// back, which changes the notice from the plain one about digits.
const QString DecimalThenHeld = QStringLiteral(
    "Up to 4 digits before the point and 4 after: what was typed after the refused digit was not taken");
const QString AfterE = QStringLiteral("'e' is not part of a number: the digits after it were not taken");

// The user's keys in a library form's number field, and what Update stores.
class LibraryTypingTest : public LibraryFixture {
protected:
    // Sufentanil starts at 0.015 mg/d, below every maximum typed here.
    const QString drug = QStringLiteral("Sufentanil");

    // Brings the drug's row into editing. If the name isn't listed, RowNamed gives -1, ChooseRow
    // finds no item and the check on the name fails. A failure leaves only this function, so the
    // caller's next lines still run.
    void Edit(ManageDrugsWindow* w)
    {
        // A field gets the keyboard focus only in the active window, and the tests below depend on
        // setFocus taking effect.
        QApplication::setActiveWindow(w);
        ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), drug));
        ASSERT_EQ(w->Name()->text(), drug);
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
    }
    // Chooses the pump's row, by its identifier, and presses Edit.
    void EditPump(ManagePumpsWindow* w, const QString& pump)
    {
        QApplication::setActiveWindow(w);
        ListBox* list = w->PumpsListbox();
        // Clicks down the list until the form shows the identifier. If the form shows it already,
        // no row is clicked; if no row has it, the loop ends at the last row and the check below
        // fails.
        int row = 0;
        while (row < list->ListCount() && w->PumpID()->text() != pump) ChooseRow(list, row++);
        ASSERT_EQ(w->PumpID()->text(), pump);
        Click(w->ActionPushButton());
    }
    // Types every printable ASCII key between two digits, as a user types it,
    // into each field: a field never reads 12 unless it took the key. The
    // fields are every number field of the window.
    static void ExpectEveryKeyBetweenDigits(QWidget* window, const QList<NumberTextField*>& fields)
    {
        // Fails when a form gains a number field that the caller's list leaves out, so a new field
        // can't go untested.
        EXPECT_EQ(window->findChildren<NumberTextField*>().size(), fields.size());
        for (NumberTextField* field : fields) {
            ASSERT_FALSE(field->isReadOnly()) << field->objectName().toStdString();
            // The kind of field decides the outcome: a point between 1 and 2 belongs to a decimal
            // figure, but is refused in a whole-number field.
            const bool decimal = qobject_cast<DoubleTextField*>(field) != nullptr;
            for (QChar key : PrintableASCII()) {
                SCOPED_TRACE(field->objectName().toStdString() + " typed 1" + key.toLatin1() + "2");
                const KeyBetweenDigits expected = KeyBetweenDigits::Typed(key.toLatin1(), decimal);
                KeyBetweenDigits::TypeInto(field, key);
                expected.Expect(field);
                // The cast relies on each number field here that isn't a DoubleTextField being an
                // IntegerTextField; a third kind would need its own branch.
                const double value = decimal ? static_cast<DoubleTextField*>(field)->value()
                                             : static_cast<IntegerTextField*>(field)->value();
                // The value has to agree with the text, so a field can't show one figure and hand
                // another to the form.
                EXPECT_EQ(value, expected.shown.toDouble());
            }
        }
    }
    // Runs the check in each form being edited, with the form's number
    // fields, then cancels the edit and closes the window.
    void InEachForm(const std::function<void(QWidget*, const QList<NumberTextField*>&)>& check)
    {
        // The drug form is finished and closed before the pump form is opened. A fatal failure
        // inside the check leaves only the check, so Cancel and close still follow it and the
        // second form is still tried.
        ManageDrugsWindow* drugs = ManageDrugsWindow::Instance();
        Edit(drugs);
        check(drugs, {drugs->MaximumConcentration(), drugs->MaximumDose(), drugs->StartingDose(),
                      drugs->CommerciallyAvailable()});
        // Cancel comes before close() so that the form is no longer editing and there are no
        // unsaved edits to ask about.
        Click(drugs->CancelPushButton());
        EXPECT_EQ(drugs->ActionPushButton()->text(), u"Edit");
        drugs->close();

        ManagePumpsWindow* pumps = ManagePumpsWindow::Instance();
        QApplication::setActiveWindow(pumps);
        ChooseRow(pumps->PumpsListbox(), 0);
        Click(pumps->ActionPushButton());
        ASSERT_EQ(pumps->ActionPushButton()->text(), u"Update");
        check(pumps, {pumps->InfusionRate(), pumps->ReservoirVolume()});
        Click(pumps->CancelPushButton());
        EXPECT_EQ(pumps->ActionPushButton()->text(), u"Edit");
        pumps->close();
    }
    // Empties the field as the user would and types "1" into it.
    static void TypeOne(QWidget* window, NumberTextField* field)
    {
        // The keys below are sent to the window, which passes them to whichever widget has the
        // focus, so the field must take it first.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
        TypeAsUser(window, QStringLiteral("1"));
        // Removes any notice left by the case before, so that one found later belongs to the keys
        // typed after the "1".
        PutNoticeAway(field);
    }
    static double ValueOf(NumberTextField* field)
    {
        // Rests on the same rule as the check of every key: what isn't a DoubleTextField is an
        // IntegerTextField.
        if (auto* decimal = qobject_cast<DoubleTextField*>(field)) return decimal->value();
        return static_cast<IntegerTextField*>(field)->value();
    }
    // Reads the table, not the form, so it also works with the window closed. A missing row would
    // read as 0.
    double StoredMaximumDose() { return Stored(QStringLiteral("SELECT MaximumDose from Drugs WHERE Name = ?"), {drug}).toDouble(); }
};

// Takes one figure at a time from entry to the table. Typed keys are judged one by one, a paste as
// a whole: "12345" typed leaves 1234, but pasted it is refused entirely and the old 1.0000 stays.
// In "1.000,5" the point and three zeros are taken, the comma is refused as a second point and the
// 5 is held back, leaving 1.000, stored as 1.
TEST_F(LibraryTypingTest, TheMaximumDoseTakesACommaAndTellsWhatItRefuses)
{
    enum class Action { Keys, NumberPad, Paste };
    // An empty refusal marks a case in which the field must take everything without a notice.
    const QString none;
    struct Case {
        Action action;
        const char* input;
        const char* shown;
        double stored;
        // A reference, so it must be bound to a named string that outlives the table of cases, as
        // the constants above and "none" do.
        const QString& refusal;
    };
    // The field shows "1.0000" before each case.
    const Case cases[] = {
        {Action::Keys, "1,5", "1.5", 1.5, none},
        {Action::NumberPad, "0,25", "0.25", 0.25, none},
        {Action::Keys, "12345", "1234", 1234, Decimal},
        {Action::Keys, "1.2.3", "1.2", 1.2, OnePoint},
        // "1000.5" typed in the German way: never 1.0005.
        {Action::Keys, "1.000,5", "1.000", 1, OnePointComma},
        {Action::NumberPad, "1.000,5", "1.000", 1, OnePointComma},
        {Action::Keys, "5-1", "5", 5, AfterMinus},
        // Never 12, 15, 0.51 or 13.
        {Action::Keys, "1/2", "1", 1, Slash},
        {Action::Keys, "1 5", "1", 1, AfterSpace},
        {Action::Keys, "0.5-1", "0.5", 0.5, AfterMinus},
        {Action::Keys, "1e-3", "1", 1, AfterMinus},
        {Action::Keys, "1e3", "1", 1, AfterE},
        // A digit beyond the mask holds back the point after it: never 1234.5.
        {Action::Keys, "12345.5", "1234", 1234, DecimalThenHeld},
        {Action::Paste, " 12.5 ", "12.5", 12.5, none},
        {Action::Paste, "3,25", "3.25", 3.25, none},
        {Action::Paste, "12345", "1.0000", 1, Decimal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Undoes what the previous case stored, so the field opens with 1.0000 and a stored figure
        // can't be left over from an earlier case.
        Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 1 WHERE Name = 'Sufentanil'"));
        RunInEventLoop([&] {
            ManageDrugsWindow* w = ManageDrugsWindow::Instance();
            Edit(w);
            DoubleTextField* field = w->MaximumDose();
            ASSERT_EQ(field->text(), u"1.0000");
            // Watches from here on, after the form has been filled, so only refusals of this input
            // are counted.
            QSignalSpy refusals(field, &NumberTextField::Refused);
            field->setFocus();
            field->selectAll();
            const QString input = QString::fromLatin1(c.input);
            if (c.action == Action::Paste) {
                QGuiApplication::clipboard()->setText(input);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else {
                // Empties the field before typing. The paste branch leaves the text selected
                // instead, which is how a refused paste can be seen to keep the old figure.
                QTest::keyClick(field, Qt::Key_Backspace);
                QTest::keyClicks(field, input, c.action == Action::NumberPad ? Qt::KeypadModifier : Qt::NoModifier);
            }
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(refusals.count(), 0);
                EXPECT_EQ(NoticeAt(field), NoNotice);
            } else {
                // Must be fatal, since last() needs at least one entry. The last refusal is the
                // one compared because a case can have several: in "1e-3" both 'e' and '-' are
                // refused, and the notice ends up naming '-'.
                ASSERT_GE(refusals.count(), 1);
                EXPECT_EQ(refusals.last().at(0).toString(), c.refusal);
                EXPECT_EQ(NoticeAt(field), c.refusal);
            }
            // Update takes a changed figure; an unchanged one is left with Cancel.
            const bool changed = field->text() != u"1.0000";
            // The comparison is of text, not of value: "1.000" counts as changed from "1.0000" and
            // goes through Update, though both are 1. Only the refused paste leaves the text as it
            // was and goes through Cancel.
            ASSERT_EQ(w->ActionPushButton()->isEnabled(), changed);
            Click(changed ? w->ActionPushButton() : w->CancelPushButton());
            EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
            w->close();
        });
        EXPECT_EQ(StoredMaximumDose(), c.stored);
    }
}

// The pump's reservoir takes whole millilitres: "12,5" is stored as 12,
// never 125, and the 5 is told at the field.
TEST_F(LibraryTypingTest, TheDigitsAfterARefusedPointNeverJoinAPumpsReservoir)
{
    const std::pair<const char*, QString> typed[] = {
        {"12,5", QStringLiteral("Whole numbers only: the digits after the comma were not taken")},
        {"12.5", QStringLiteral("Whole numbers only: the digits after the point were not taken")},
        {"12/5", Slash},
        {"12 5", AfterSpace},
        {"12-5", AfterMinus},
    };
    // The pump is remembered by its identifier, because the volume it is found by changes to 12 in
    // each round.
    const QString pump = Stored(QStringLiteral("SELECT PumpID from Pumps WHERE ReservoirVolume = 20")).toString();
    ASSERT_FALSE(pump.isEmpty());
    for (const auto& [keys, notice] : typed) {
        SCOPED_TRACE(keys);
        RunInEventLoop([&] {
            ManagePumpsWindow* w = ManagePumpsWindow::Instance();
            // EditPump's own fatal checks leave only EditPump; this wrapper makes them end the
            // round as well, before keys are typed into the wrong pump.
            ASSERT_NO_FATAL_FAILURE(EditPump(w, pump));
            ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
            IntegerTextField* field = w->ReservoirVolume();
            QSignalSpy refusals(field, &NumberTextField::Refused);
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromLatin1(keys));
            EXPECT_EQ(field->text(), u"12");
            // Two refusals: one for the key between the digits and one for the 5 held back after
            // it. The notice still speaks of the key that began it.
            ASSERT_EQ(refusals.count(), 2);
            EXPECT_EQ(refusals.last().at(0).toString(), notice);
            EXPECT_EQ(NoticeAt(field), notice);
            // Leaving the field must not bring the held digit back or alter the figure, so the
            // value is read after Tab.
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_FALSE(field->hasFocus());
            EXPECT_EQ(field->value(), 12);
            Click(w->ActionPushButton());
            EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
            w->close();
        });
        EXPECT_EQ(Stored(QStringLiteral("SELECT ReservoirVolume from Pumps WHERE PumpID = ?"), {pump}).toInt(), 12);
        // Back to 20, so that the next round again has a change from 20 to 12 for Update to store.
        Execute(QStringLiteral("UPDATE Pumps SET ReservoirVolume = 20 WHERE PumpID = '%1'").arg(pump));
    }
}

// Follows one figure through its three forms: ",5" shows as ".5" while being typed, becomes "0.5"
// when Tab leaves the field, and is written with four decimals, "0.5000", after Update.
TEST_F(LibraryTypingTest, ANakedPointGainsItsZeroWhenTheFieldIsLeft)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = ManageDrugsWindow::Instance();
        QApplication::setActiveWindow(w);
        Edit(w);
        DoubleTextField* field = w->MaximumDose();
        field->setFocus();
        field->selectAll();
        // No Backspace is needed: the comma replaces the selected text.
        QTest::keyClicks(field, QStringLiteral(",5"));
        EXPECT_EQ(field->text(), u".5");
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), u"0.5");
        EXPECT_EQ(field->value(), 0.5);
        Click(w->ActionPushButton());
        EXPECT_EQ(field->text(), u"0.5000");
        w->close();
    });
    EXPECT_EQ(StoredMaximumDose(), 0.5);
}

TEST_F(LibraryTypingTest, EveryKeyAFormsNumberFieldRefusesHoldsBackTheDigitsAfterIt)
{
    // Only the drug's maximum dose is compared before and after; it stands for the figures typed
    // into the form and then cancelled.
    const double before = StoredMaximumDose();
    RunInEventLoop([&] { InEachForm(ExpectEveryKeyBetweenDigits); });
    EXPECT_EQ(StoredMaximumDose(), before) << "Cancel stores nothing typed";
}

// "1", a refused key (a slash, a comma in a whole-number field, the dead key
// "´" alone or composed into "é"), then a figure entered any way the user
// has, after what may come before it, in every number field of both forms:
// the field reads 1, every figure of the form stays, and the notice says
// why.
class LibraryHoldTest : public LibraryTypingTest, public testing::WithParamInterface<Before> {};

// Runs through each field, refused key, way in and figure for one value of Before. Each
// combination starts again from a lone "1" and must end there: "1", a slash and then ".5" may
// become neither 15 nor 1.5. The whole run shares one editing session per form, so nothing is
// stored between cases.
TEST_P(LibraryHoldTest, EverythingEnteredAfterARefusedKeyObeysTheRefusalInEachForm)
{
    const Before before = GetParam();
    const double stored = StoredMaximumDose();
    int cases = 0;
    RunInEventLoop([&] {
        InEachForm([&](QWidget* window, const QList<NumberTextField*>& fields) {
            for (NumberTextField* field : fields) {
                const bool decimal = qobject_cast<DoubleTextField*>(field) != nullptr;
                // The refused keys depend on the kind of field, since a comma is a decimal point
                // in one and a refused key in the other.
                for (const RefusedKey& key : RefusedKeysOf(decimal)) {
                    for (const WayIn way : EveryWayIn) {
                        // Two of the figures begin with a point or comma, to show that a separator
                        // is held back along with the digit after it.
                        for (const char* figure : {"2", "5", ".5", ",5"}) {
                            SCOPED_TRACE(field->objectName().toStdString() + ": 1, " + key.Name() + ", then " + figure + " "
                                         + NameOf(way) + NameOf(before));
                            TypeOne(window, field);
                            // A fatal failure ends the remaining cases of this form only;
                            // InEachForm still cancels the edit and goes on.
                            ASSERT_NO_FATAL_FAILURE(
                                ExpectFigureHeldBackAfterKey(field, key, decimal, way, QString::fromLatin1(figure), before));
                            EXPECT_EQ(ValueOf(field), 1);
                            ++cases;
                        }
                    }
                }
            }
        });
    });
    EXPECT_EQ(StoredMaximumDose(), stored) << "Cancel stores nothing typed";
    // Puts the number of combinations reached into the test report, where a drop would show that
    // some were skipped.
    RecordProperty("cases", cases);
}

// Makes one separately named test for each value in EveryBefore, so a failure tells which one it
// came with.
INSTANTIATE_TEST_SUITE_P(EveryBefore, LibraryHoldTest, testing::ValuesIn(EveryBefore), ParameterName);

// A key held with Super (Meta), Control or Alt types nothing in any number
// field of either form, and holds the digits after it back as any refused
// key does.
TEST_F(LibraryTypingTest, AKeyHeldWithACommandModifierTypesNothingInEachForm)
{
    const double before = StoredMaximumDose();
    RunInEventLoop([&] {
        InEachForm([](QWidget* window, const QList<NumberTextField*>& fields) {
            for (NumberTextField* field : fields) {
                // The combinations matter too: Control with Alt, and Meta with Shift, must be
                // refused just as a single modifier is, even when the key is the digit 5.
                const Qt::KeyboardModifiers modifiers[] = {Qt::MetaModifier, Qt::ControlModifier, Qt::AltModifier,
                                                           Qt::ControlModifier | Qt::AltModifier,
                                                           Qt::MetaModifier | Qt::ShiftModifier};
                for (const Qt::KeyboardModifiers held : modifiers) {
                    for (const char key : {'5', '/'}) {
                        // Builds the key's name as the platform writes it, because the notice uses
                        // that form. Shift is taken out first: Meta with Shift and 5 is announced
                        // as Meta with 5.
                        const QString named = QKeySequence(QKeyCombination(held & ~Qt::ShiftModifier, Qt::Key(key)))
                                                  .toString(QKeySequence::NativeText);
                        SCOPED_TRACE(field->objectName().toStdString() + ": 1, " + named.toStdString() + ", 2");
                        TypeOne(window, field);
                        QTest::keyClick(window->windowHandle(), key, held);
                        // A plain digit after the refused combination; if it were taken, the field
                        // would read 12.
                        TypeAsUser(window, QStringLiteral("2"));
                        EXPECT_EQ(field->text(), u"1");
                        EXPECT_EQ(NoticeAt(field),
                                  named + QStringLiteral(" types nothing in a number field: the digits after it were not taken"));
                    }
                }
            }
        });
    });
    EXPECT_EQ(StoredMaximumDose(), before) << "Cancel stores nothing typed";
}

// What Update stores after a refused key and a figure pasted or dropped
// after it: the figure typed before the key, never the two joined.
TEST_F(LibraryTypingTest, UpdateStoresTheFigureBeforeARefusedKeyNeverOneJoinedByAPasteOrDrop)
{
    const QString pump = Stored(QStringLiteral("SELECT PumpID from Pumps WHERE ReservoirVolume = 20")).toString();
    ASSERT_FALSE(pump.isEmpty());
    for (const WayIn way : {WayIn::CtrlV, WayIn::EditPaste, WayIn::Drop}) {
        SCOPED_TRACE(NameOf(way));
        // 7 differs from both 1, the right result, and 12, the joined one, so a 1 found afterwards
        // was stored by this round.
        Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 7 WHERE Name = 'Sufentanil'"));
        RunInEventLoop([&] {
            ManageDrugsWindow* drugs = ManageDrugsWindow::Instance();
            Edit(drugs);
            DoubleTextField* dose = drugs->MaximumDose();
            dose->setFocus();
            dose->selectAll();
            // The "1" replaces the selected text and the slash is refused, so whatever is entered
            // next is held back.
            TypeAsUser(drugs, QStringLiteral("1/"));
            Enter(dose, way, QStringLiteral("2"));
            Click(drugs->ActionPushButton());
            EXPECT_EQ(drugs->ActionPushButton()->text(), u"Edit");
            drugs->close();

            ManagePumpsWindow* pumps = ManagePumpsWindow::Instance();
            ASSERT_NO_FATAL_FAILURE(EditPump(pumps, pump));
            IntegerTextField* volume = pumps->ReservoirVolume();
            volume->setFocus();
            volume->selectAll();
            // The comma is refused in this whole-number field; joined with the 5 that follows, the
            // figure would be 185.
            TypeAsUser(pumps, QStringLiteral("18,"));
            Enter(volume, way, QStringLiteral("5"));
            EXPECT_EQ(volume->value(), 18);
            Click(pumps->ActionPushButton());
            EXPECT_EQ(pumps->ActionPushButton()->text(), u"Edit");
            pumps->close();
        });
        EXPECT_EQ(StoredMaximumDose(), 1);
        EXPECT_EQ(Stored(QStringLiteral("SELECT ReservoirVolume from Pumps WHERE PumpID = ?"), {pump}).toInt(), 18);
        // Restores the volume, so the next way in also has a change from 20 to 18 to store.
        Execute(QStringLiteral("UPDATE Pumps SET ReservoirVolume = 20 WHERE PumpID = '%1'").arg(pump));
    }
}

// The notice of a refusal in a form never hides the field the keyboard is
// in, the one Tab went to included: the form is too close-set for a notice
// that hides nothing at all.
TEST_F(LibraryTypingTest, ARefusalsNoticeNeverHidesTheFieldTabGoesTo)
{
    RunInEventLoop([&] {
        InEachForm([](QWidget* window, const QList<NumberTextField*>& fields) {
            for (NumberTextField* field : fields) {
                SCOPED_TRACE(field->objectName().toStdString());
                field->setFocus();
                field->selectAll();
                QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
                TypeAsUser(window, QStringLiteral("1/"));
                // Without a notice on screen the checks of what it covers would pass for nothing,
                // so its presence is required here and again after Tab.
                ASSERT_NE(NoticeAt(field), NoNotice);
                EXPECT_FALSE(ControlsUnderNotice(field).contains(field->objectName()));
                // Sent to the window, so the focus moves along the form's own tab order.
                QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
                ASSERT_NE(NoticeAt(field), NoNotice);
                QWidget* next = QApplication::focusWidget();
                // The focus must have reached another widget; otherwise the check below would only
                // repeat the one made before Tab.
                ASSERT_TRUE(next && next != field);
                EXPECT_FALSE(ControlsUnderNotice(field).contains(next->objectName())) << next->objectName().toStdString();
                // Clears the notice so that the next field's checks can't find this one.
                PutNoticeAway(field);
            }
        });
    });
}

}  // namespace
