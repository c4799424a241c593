/*
 * Drives the drug library window, often beside the calculator, and checks the form, the Drugs
 * table and the messages shown after each action. Answers to message boxes are queued on the
 * responder in the order the boxes will come, before the click that raises them. One library
 * window exists at a time: Open hands back the open one, and after a close it makes a new one that
 * reads the table again. New writes its row at once and UnfinishedRecordID marks it until Update
 * saves it or Cancel, Done or the close box discards it. anythingChanged turns true once a record
 * was created, saved or deleted.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "library/LibraryFixture.h"
#include "widgets/ListBox.h"
#include "library/ManageDrugsWindow.h"

#include <QLabel>
#include <QTest>
#include <sqlite3.h>

namespace {

// These texts are compared whole, down to the two blanks between the sentences.
const QString PlaceholderMessage = QStringLiteral("The drug name <New Drug> is not allowed.  Please enter a new name.");
const QString NotUniqueMessage = QStringLiteral("The drug name is not unique or not allowed.  Please enter a new name.");
const QString ChangedQuestion = QStringLiteral("Data in this window was changed.  Close window anyway?");

// Another program, or a statement of this one, may remove a row while the
// window still lists it.
enum class Behind { OtherConnection, ThisConnection };

// Adds to the shared fixture the steps these tests repeat: opening, editing, removing a row behind
// the window's back, and reading the table or the calculator's popups. The helpers hold no state
// of their own; the windows are reached through their Instance and Existing accessors.
class DrugLibraryWindowTest : public LibraryFixture {
protected:
    ManageDrugsWindow* Open() { return ManageDrugsWindow::Instance(); }
    // Opens the window and makes a new drug, the calculator showing a drug in row 0.
    ManageDrugsWindow* NewDrugBesideTheCalculator()
    {
        // Index 0 is what a row without a drug shows, so index 1 is the first real drug. Tests use
        // it to see whether the row keeps its drug when the popups are rebuilt.
        MainWindow::Instance()->DrugPopupMenu(0)->SetListIndex(1);
        // Answers the notice that New shows before it writes the blank record.
        responder->ThenPress(QStringLiteral("OK"));
        ManageDrugsWindow* w = Open();
        Click(w->NewPushButton());
        return w;
    }

    // Selects the drug and starts editing it.
    void Edit(ManageDrugsWindow* w, const QString& name)
    {
        ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), name));
        // Makes sure the form shows the wanted drug before the click, since a name missing from
        // the list gives row -1.
        ASSERT_EQ(w->Name()->text(), name);
        Click(w->ActionPushButton());
        ASSERT_EQ(w->ActionPushButton()->text(), u"Update");
    }
    // Deletes the drug's row without the window knowing.
    void DeleteDrugBehind(Behind how, const QString& id)
    {
        const QString statement = QStringLiteral("DELETE FROM Drugs WHERE DrugID = ?");
        if (how == Behind::ThisConnection) {
            // The deletion opens a transaction on the program's own connection, so it counts as
            // done only after the commit below. Each step is checked, as a failed deletion would
            // make the later checks meaningless.
            db().SQLExecute(statement, {id});
            ASSERT_FALSE(db().GetDatabaseError());
            db().TransactionCommit();
            ASSERT_FALSE(db().GetDatabaseError());
            return;
        }
        // A second SQLite handle on the same file stands for another program. After the open
        // succeeds the checks are EXPECT and not ASSERT, so that a failure still reaches the
        // finalize and close at the end and leaves no lock on the file.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db().DatabaseFilePath().toUtf8().constData(), &other), SQLITE_OK);
        sqlite3_stmt* delete_ = nullptr;
        const QByteArray sql = statement.toUtf8(), key = id.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(other, sql.constData(), -1, &delete_, nullptr), SQLITE_OK);
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the key.
        sqlite3_bind_text(delete_, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(delete_), SQLITE_DONE) << sqlite3_errmsg(other);
        // A deletion that matches no row also ends with SQLITE_DONE, so the count is what proves
        // that the row was there and went.
        EXPECT_EQ(sqlite3_changes(other), 1);
        sqlite3_finalize(delete_);
        sqlite3_close(other);
    }
    QVariant DrugColumn(const QString& name, const QString& column)
    {
        // The column becomes part of the statement's text, while the name is bound, so a name with
        // an apostrophe needs no quoting.
        return Stored(QStringLiteral("SELECT \"%1\" from Drugs WHERE Name = ?").arg(column), {name});
    }
    int DrugCount(const QString& name)
    {
        return Stored(QStringLiteral("SELECT count(*) from Drugs WHERE Name = ?"), {name}).toInt();
    }
    QStringList PopupRows(int row)
    {
        QStringList names;
        // The main window must be open already: Existing makes none and gives null without one.
        PopupMenu* popup = MainWindow::Existing()->DrugPopupMenu(row);
        for (int i = 0; i < popup->count(); ++i) names.append(popup->itemText(i));
        return names;
    }
    static bool ReadOnly(QWidget* control)
    {
        if (auto* field = qobject_cast<QLineEdit*>(control)) return field->isReadOnly();
        // Holds only for the controls listed by EditFields, where the one that is no line edit is
        // Info, a text edit.
        return static_cast<QTextEdit*>(control)->isReadOnly();
    }
    static QList<QWidget*> EditFields(ManageDrugsWindow* w)
    {
        // DrugID is left out on purpose, as it stays read-only even while a drug is being edited.
        return {w->Name(), w->MaximumDose(), w->StartingDose(), w->MaximumConcentration(), w->CommerciallyAvailable(),
                w->Info()};
    }
    // After Update, the name refused with one message more than the seen
    // ones ("placeholder" or "not unique"), and the form still editing it as
    // the user left it.
    void ExpectNameRefused(ManageDrugsWindow* w, const char* message, const QString& name, int seen)
    {
        // Checked first and fatally: reading the last message of an empty list would crash.
        // Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, as a fatal failure in here would
        // not stop them by itself.
        ASSERT_EQ(responder->SeenMessages().size(), seen + 1);
        // As a QByteArray the kind is compared by its text and not by its address.
        const QByteArray kind(message);
        if (kind == "placeholder" || kind == "not unique") {
            EXPECT_EQ(responder->SeenMessages().last(), kind == "placeholder" ? PlaceholderMessage : NotUniqueMessage);
        } else {
            // The rule for drug names: its own words, naming the other drug.
            EXPECT_TRUE(responder->SeenMessages().last().contains(QString::fromUtf8(message)))
                << responder->SeenMessages().last().toStdString();
        }
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update") << "still editing";
        EXPECT_EQ(w->Name()->text(), name) << "as the user left it";
    }
};

// Pins the look of the window, including its spelling of the labels, so a change to a text, size
// or position has to be made here as well.
TEST_F(DrugLibraryWindowTest, WindowDesign)
{
    ManageDrugsWindow* w = Open();
    EXPECT_EQ(w->windowTitle(), u"Drugs");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(540, 369));
    // The minimum equals the size at creation, so the window can grow but not shrink.
    EXPECT_EQ(w->minimumSize(), QSize(540, 369));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);

    EXPECT_EQ(w->Label(QStringLiteral("Label31"))->text(), u"Commercially Available (mg/ml)")
        << "stored values are mg/ml (fentanyl 0.05 = 50 mcg/ml)";
    EXPECT_EQ(w->Label(QStringLiteral("Label27"))->text(), u"Maximum Concentraton (mg/ml)");
    EXPECT_EQ(w->Label(QStringLiteral("Label28"))->text(), u"Maximum Dose (mg/d)");
    EXPECT_EQ(w->Label(QStringLiteral("Label32"))->text(), u"Starting Dose (mg/d)");
    EXPECT_EQ(w->Label(QStringLiteral("Label29"))->text(), u"Drug Name");
    EXPECT_EQ(w->GroupBox4()->font().pixelSize(), 9);
    EXPECT_EQ(w->Name()->font().pixelSize(), 10);

    // Window coordinates, also inside the group box.
    auto place = [w](QWidget* control) { return WindowRect(w, control); };
    EXPECT_EQ(place(w->DrugsListbox()), QRect(34, 41, 472, 139));
    EXPECT_EQ(place(w->Name()), QRect(226, 192, 280, 18));
    EXPECT_EQ(place(w->CommerciallyAvailable()), QRect(226, 252, 65, 18));
    EXPECT_EQ(place(w->CancelPushButton()), QRect(349, 337, 99, 20));
    // isHidden tells that the control itself was hidden, which a mere look at isVisible would not
    // separate from a hidden parent.
    EXPECT_TRUE(w->DrugID()->isHidden());

    QStringList headings;
    // The column order matters to the other tests: Cell(row, 0) is the identifier, 1 the name, 2
    // the starting dose, 3 the maximum dose and 4 the maximum concentration.
    for (int c = 0; c < 5; ++c) headings.append(w->DrugsListbox()->headerItem()->text(c));
    EXPECT_EQ(headings, QStringList({"DrugID", "Name", "Starting Dose (mg/day)", "Max Dose (mg/day)", "Max Conc (mg/ml)"}));
    EXPECT_TRUE(w->DrugsListbox()->isColumnHidden(0));

    // In a dialog Return presses an auto-default or default button, so a Return typed in a field
    // could otherwise save, delete or close.
    for (QPushButton* button : {w->CancelPushButton(), w->ActionPushButton(), w->DonePushButton(),
                                w->NewPushButton(), w->DeletePushButton()})
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << "Return presses no button";
}

// Compares each label's object name with the accessor's, so two accessors that were swapped would
// be caught even though both give a valid label.
TEST_F(DrugLibraryWindowTest, TheLabelAccessorsReachTheLabelsOfTheirNames)
{
    ManageDrugsWindow* w = Open();
    const std::pair<QLabel*, const char*> labels[] = {
        {w->Label28(), "Label28"}, {w->Label29(), "Label29"}, {w->Label31(), "Label31"},
        {w->Label32(), "Label32"}, {w->Label27(), "Label27"}, {w->Label34(), "Label34"},
    };
    for (const auto& [label, name] : labels) {
        // Fatal, because the next checks use the pointer.
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->objectName(), QLatin1String(name));
        EXPECT_EQ(label->parentWidget(), w->GroupBox4()) << name;
    }
    EXPECT_EQ(w->Label31()->text(), u"Commercially Available (mg/ml)");
    EXPECT_EQ(w->Label34()->text(), u"Info");
}

// Calls the handlers directly through member pointers, apart from the signals that normally reach
// them, and then checks for two of them that the signal path arrives as well.
TEST_F(DrugLibraryWindowTest, TheNamedHandlersHandOnToTheForm)
{
    ManageDrugsWindow* w = Open();
    const std::pair<void (ManageDrugsWindow::*)(), const char*> textChanges[] = {
        {&ManageDrugsWindow::MaximumDose_TextChange, "MaximumDose"},
        {&ManageDrugsWindow::Name_TextChange, "Name"},
        {&ManageDrugsWindow::CommerciallyAvailable_TextChange, "CommerciallyAvailable"},
        {&ManageDrugsWindow::StartingDose_TextChange, "StartingDose"},
        {&ManageDrugsWindow::MaximumConcentration_TextChange, "MaximumConcentration"},
        {&ManageDrugsWindow::Info_TextChange, "Info"},
        {&ManageDrugsWindow::DrugID_TextChange, "DrugID"},
    };
    // Update can be enabled only for a drug being edited, so the form is put into that mode first.
    Edit(w, QStringLiteral("Morphine"));
    for (const auto& [handler, field] : textChanges) {
        // Switched off before each call, so that finding it enabled afterwards can only come from
        // the handler just called.
        w->ActionPushButton()->setEnabled(false);
        (w->*handler)();
        EXPECT_TRUE(w->ActionPushButton()->isEnabled()) << field << ": a change can be saved";
    }
    // The edited field's own change reaches its handler too.
    w->ActionPushButton()->setEnabled(false);
    // setText reports a text change on a read-only field too, which is how a field the user cannot
    // type in can be tried here.
    w->DrugID()->setText(QStringLiteral("changed"));
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
    // The list is disabled during an edit, so the edit has to end before another row is chosen.
    Click(w->CancelPushButton());

    // The list's change handler shows the selected row, however it was selected.
    const int row = RowNamed(w->DrugsListbox(), QStringLiteral("Fentanyl"));
    {
        // With the list's signals blocked the selection moves but the form hears nothing, so it
        // still shows Morphine. The block ends with this scope, and the handler called afterwards
        // has to do the work by itself.
        const QSignalBlocker quiet(w->DrugsListbox());
        w->DrugsListbox()->SetListIndex(row);
    }
    EXPECT_EQ(w->Name()->text(), u"Morphine");
    w->DrugsListbox_Change();
    EXPECT_EQ(w->Name()->text(), u"Fentanyl");
    EXPECT_EQ(w->SelectedDrugID, DrugColumn(QStringLiteral("Fentanyl"), QStringLiteral("DrugID")).toString());

    // The buttons' Open handlers and the resize handler do nothing.
    const QRect name = w->Name()->geometry();
    // The handlers run in browse mode with Fentanyl selected. The checks that follow describe just
    // that state, so anything one of them did to the name, the buttons or the layout would show.
    for (auto handler : {&ManageDrugsWindow::CancelPushButton_Open, &ManageDrugsWindow::ActionPushButton_Open,
                         &ManageDrugsWindow::DonePushButton_Open, &ManageDrugsWindow::NewPushButton_Open,
                         &ManageDrugsWindow::DeletePushButton_Open, &ManageDrugsWindow::Event_Resized})
        (w->*handler)();
    EXPECT_EQ(w->Name()->text(), u"Fentanyl");
    EXPECT_EQ(w->Name()->geometry(), name);
    EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
    EXPECT_TRUE(w->DeletePushButton()->isEnabled());
    EXPECT_FALSE(w->CancelPushButton()->isEnabled());
    EXPECT_FALSE(w->anythingChanged);
}

// Each control keeps its distance to the window edges it is tied to. Tied to both sides it
// stretches, tied to the far side alone it moves, and otherwise it stays where it was.
TEST_F(DrugLibraryWindowTest, ControlsKeepTheirDistanceToTheEdgesTheyAreLockedTo)
{
    ManageDrugsWindow* w = Open();
    const QRect list = w->DrugsListbox()->geometry(), name = w->Name()->geometry(), dose = w->MaximumDose()->geometry();
    const QRect cancel = w->CancelPushButton()->geometry(), action = w->ActionPushButton()->geometry();
    const QRect done = w->DonePushButton()->geometry(), group = w->GroupBox4()->geometry();
    // Grows the window from 540 by 369 by exactly 100 across and 50 down, which are the two
    // numbers in the checks below.
    w->resize(640, 419);
    EXPECT_EQ(w->GroupBox4()->geometry(), group.adjusted(0, 0, 100, 50));
    EXPECT_EQ(w->DrugsListbox()->geometry(), list.adjusted(0, 0, 100, 0));
    EXPECT_EQ(w->Name()->geometry(), name.adjusted(0, 0, 100, 0));
    EXPECT_EQ(w->MaximumDose()->geometry(), dose);
    // Moves down by 50 and gets 100 wider: the top and bottom both shift by 50 and only the right
    // edge shifts across.
    EXPECT_EQ(w->CancelPushButton()->geometry(), cancel.adjusted(0, 50, 100, 50));
    EXPECT_EQ(w->ActionPushButton()->geometry(), action.translated(100, 50));
    EXPECT_EQ(w->DonePushButton()->geometry(), done.translated(0, 50));
    // Below the minimum in both directions, so Qt holds the size at 540 by 369.
    w->resize(300, 200);
    EXPECT_EQ(w->size(), QSize(540, 369)) << "never smaller than at creation";
}

// Fixes the seeded library that many other tests here lean on: seven drugs, and Morphine with a
// start of 0.25, a maximum dose of 15 and a maximum concentration of 20.
TEST_F(DrugLibraryWindowTest, OpensListingTheSeededDrugsInBrowseModeWithNothingSelected)
{
    ManageDrugsWindow* w = Open();
    // Each text holds the name, starting dose, maximum dose and maximum concentration, without the
    // hidden identifier. The order is not alphabetical, so tests look rows up by name.
    EXPECT_EQ(Rows(w->DrugsListbox()), QStringList({
                                           "Morphine|0.2500|15.0000|20.0000",
                                           "Hydromorphone|0.2500|10.0000|15.0000",
                                           "Ziconitide|0.0012|0.0192|0.1000",
                                           "Fentanyl|0.0370|1.0000|10.0000",
                                           "Sufentanil|0.0150|1.0000|5.0000",
                                           "Bupivacaine|2.0000|10.0000|30.0000",
                                           "Clonidine|0.0500|0.3000|1.0000",
                                       }));
    for (int row = 0; row < w->DrugsListbox()->ListCount(); ++row) {
        EXPECT_EQ(w->DrugsListbox()->Cell(row, 0).size(), 32) << "the identifier column";
        EXPECT_TRUE(Qt::Alignment(w->DrugsListbox()->topLevelItem(row)->textAlignment(2)) & Qt::AlignRight);
    }
    // -1 stands for no selection, and then Edit and Delete have no record to act on.
    EXPECT_EQ(w->DrugsListbox()->ListIndex(), -1);
    EXPECT_EQ(w->SelectedDrugID, QString());
    EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
    EXPECT_FALSE(w->ActionPushButton()->isEnabled());
    EXPECT_FALSE(w->CancelPushButton()->isEnabled());
    EXPECT_FALSE(w->DeletePushButton()->isEnabled());
    EXPECT_TRUE(w->NewPushButton()->isEnabled());
    EXPECT_TRUE(w->DonePushButton()->isEnabled());
    for (QWidget* field : EditFields(w)) EXPECT_TRUE(ReadOnly(field)) << field->objectName().toStdString();
    // The list of controls that stay read-only holds an empty name beside DrugID.
    EXPECT_EQ(w->ReadOnlyControls, QStringList({QString(), QStringLiteral("DrugID")}));
    // With no drug selected this field holds one blank and is not empty, unlike the name.
    EXPECT_EQ(w->CommerciallyAvailable()->text(), u" ");
    EXPECT_FALSE(w->anythingChanged);
}

TEST_F(DrugLibraryWindowTest, ListEdgeCases)
{
    // Replaces the seeded drugs by four awkward rows: two sharing the identifier 'a', one without
    // an identifier, and one with nothing but its identifier.
    Execute(QStringLiteral("DELETE FROM Drugs"));
    Execute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, StartingDose, MaximumDose, MaximumConcentration) VALUES "
                           "('a', 'First', 0.25, 1.23456, 12345), ('a', 'Read later', 0.5, 0, 0), "
                           "(NULL, 'No identifier', 1, 1, 1), ('b', NULL, NULL, NULL, NULL)"));
    ManageDrugsWindow* w = Open();
    // Four rows give three lines. The second row with 'a' takes the place of the first, missing
    // numbers show as 0.0000, and a missing name shows as nothing before the first bar.
    EXPECT_EQ(Rows(w->DrugsListbox()), QStringList({"Read later|0.5000|0.0000|0.0000", "No identifier|1.0000|1.0000|1.0000",
                                                    "|0.0000|0.0000|0.0000"}));
    EXPECT_EQ(w->DrugsListbox()->Cell(0, 0), u"a");
    // The row can be selected in the list, yet there is no identifier to find its record by, so
    // the form stays empty and offers neither Edit nor Delete.
    ChooseRow(w->DrugsListbox(), 1);
    EXPECT_EQ(w->DrugsListbox()->ListIndex(), 1);
    EXPECT_EQ(w->SelectedDrugID, QString()) << "a row without identifier is no record";
    EXPECT_EQ(w->Name()->text(), QString());
    EXPECT_FALSE(w->ActionPushButton()->isEnabled());
    EXPECT_FALSE(w->DeletePushButton()->isEnabled());

    // The numbers of the first 'a' row were never listed, so the nameless row gets them now to
    // show the format: 1.23456 is rounded to 1.2346 and 12345 still gets four decimals.
    Execute(QStringLiteral("UPDATE Drugs SET StartingDose = 0.25, MaximumDose = 1.23456, MaximumConcentration = 12345 "
                           "WHERE DrugID = 'b'"));
    // The list is filled when the window opens, so it takes a new window to show the update.
    w->close();
    EXPECT_EQ(Rows(Open()->DrugsListbox()).last(), u"|0.2500|1.2346|12345.0000");
}

// Browsing loads the whole record into the form, with the numbers in four decimals, but lets
// nothing be typed.
TEST_F(DrugLibraryWindowTest, SelectingShowsTheDrugInReadOnlyFields)
{
    ManageDrugsWindow* w = Open();
    ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Fentanyl")));
    // The identifier comes from the table and not from the list, so a row tied to the wrong record
    // would be noticed.
    EXPECT_EQ(w->SelectedDrugID, DrugColumn(QStringLiteral("Fentanyl"), QStringLiteral("DrugID")).toString());
    EXPECT_EQ(w->DrugID()->text(), w->SelectedDrugID);
    EXPECT_EQ(w->Name()->text(), u"Fentanyl");
    EXPECT_EQ(w->MaximumDose()->text(), u"1.0000");
    EXPECT_EQ(w->StartingDose()->text(), u"0.0370");
    EXPECT_EQ(w->MaximumConcentration()->text(), u"10.0000");
    EXPECT_EQ(w->CommerciallyAvailable()->text(), u"0.0500");
    EXPECT_EQ(w->Info()->toPlainText(), QString());
    EXPECT_TRUE(w->ActionPushButton()->isEnabled());
    EXPECT_TRUE(w->DeletePushButton()->isEnabled());
    for (QWidget* field : EditFields(w)) EXPECT_TRUE(ReadOnly(field));

    // Typing into a read-only field changes nothing.
    QTest::keyClicks(w->Name(), QStringLiteral("x"));
    // Key presses do reach the field; it is the read-only state that drops them.
    EXPECT_EQ(w->Name()->text(), u"Fentanyl");
}

// Follows one edit from start to Cancel and checks at both ends which controls are usable. During
// the edit the list, New and Delete are off, so the record being edited cannot be swapped or
// removed under the form.
TEST_F(DrugLibraryWindowTest, EditThenCancelRestoresTheStoredValues)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Edit(w, QStringLiteral("Morphine"));
        const int row = w->DrugsListbox()->ListIndex();
        EXPECT_FALSE(w->DrugsListbox()->isEnabled());
        EXPECT_FALSE(w->NewPushButton()->isEnabled());
        EXPECT_FALSE(w->DeletePushButton()->isEnabled());
        EXPECT_TRUE(w->CancelPushButton()->isEnabled());
        // Update waits for a first change, so an edit without one cannot be saved.
        EXPECT_FALSE(w->ActionPushButton()->isEnabled()) << "no change yet";
        // The window's own focusWidget names the child that has or would get the keyboard, so this
        // does not depend on the window being active.
        EXPECT_EQ(w->focusWidget(), w->Name());
        for (QWidget* field : EditFields(w)) EXPECT_FALSE(ReadOnly(field)) << field->objectName().toStdString();
        EXPECT_TRUE(w->DrugID()->isReadOnly());

        // Two fields of different kinds are changed, so that Cancel has to restore the whole
        // record and not just the name.
        Type(w->MaximumDose(), QStringLiteral("99"));
        Type(w->Name(), QStringLiteral("Morphine sulfate"));
        EXPECT_TRUE(w->ActionPushButton()->isEnabled());
        Click(w->CancelPushButton());

        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(w->DrugsListbox()->ListIndex(), row);
        EXPECT_EQ(w->Name()->text(), u"Morphine");
        EXPECT_EQ(w->MaximumDose()->text(), u"15.0000");
        EXPECT_TRUE(w->DrugsListbox()->isEnabled());
        EXPECT_EQ(w->focusWidget(), w->DrugsListbox());
        EXPECT_FALSE(w->CancelPushButton()->isEnabled());
        EXPECT_TRUE(w->ActionPushButton()->isEnabled());
        EXPECT_TRUE(w->DeletePushButton()->isEnabled());
        for (QWidget* field : EditFields(w)) EXPECT_TRUE(ReadOnly(field));
        EXPECT_FALSE(w->anythingChanged);
    });
    // The form could look restored while the table had been written, so the table is read as well.
    EXPECT_EQ(DrugColumn(QStringLiteral("Morphine"), QStringLiteral("MaximumDose")).toDouble(), 15.0);
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

// Each case edits the drug, types the name and presses Update.
struct NameCase {
    // The name the drug has when its case runs, so it depends on the accepted cases before it.
    const char* Drug;
    // Typed as it stands, in UTF-8, over the old name.
    const char* NewName;
    const char* Message;  // null: accepted
};

TEST_F(DrugLibraryWindowTest, NameRules)
{
    const NameCase cases[] = {
        {"Fentanyl", "Fentanyl's", "not unique"},
        {"Fentanyl", "<New Drug>", "placeholder"},
        {"Fentanyl", "<NEW DRUG>", "placeholder"},
        // A drug so named could never be chosen in the calculator's popups.
        {"Fentanyl", "<Select Drug>", "not unique"},
        {"Fentanyl", "<select drug>", "not unique"},
        {"Fentanyl", "Hydromorphone", "not unique"},
        {"Fentanyl", "MORPHINE", nullptr},
        {"Sufentanil", "Sufentanil", nullptr},
        // Stored and compared without the blank: two rows alike in every list.
        {"Clonidine", "Morphine ", "not unique"},
        {"Bupivacaine", "", nullptr},
        {"Ziconitide", "<Select Drug> 2", nullptr},
        // Names that read or show like another drug's, or cannot show their
        // drug and strength in a drug popup.
        {"Clonidine", "M\u043erphine", "reads like \"Morphine\""},
        {"Clonidine", "Suf\u0435ntanil", "reads like \"Sufentanil\""},
        {"Clonidine", "Fentanyl sulfate 1000 micrograms/ml preservative-free vial 20 ml",
         "too long to show its drug and its strength"},
        {"Clonidine", "Morphine \u2026", "holds \"\u2026\""},
        {"Clonidine", "Clonidine 150 mcg/ml", nullptr},
    };
    for (const NameCase& c : cases) {
        const QString drug = QString::fromUtf8(c.Drug), name = QString::fromUtf8(c.NewName);
        SCOPED_TRACE(name.toStdString());
        const int before = int(responder->SeenMessages().size());
        // Queued for refusals alone: an answer left over from an accepted case would be waiting
        // for a later box.
        if (c.Message) responder->ThenPress(QStringLiteral("OK"));
        // Taken before the edit, because afterwards the row may no longer be found by its name.
        const QString id = DrugColumn(drug, QStringLiteral("DrugID")).toString();
        RunInEventLoop([&] {
            ManageDrugsWindow* w = Open();
            Edit(w, drug);
            Type(w->Name(), name);
            // A second change that must be saved or refused together with the name. 0.01 is below
            // the smallest maximum dose in the library, Ziconitide's 0.0192, so the limits raise
            // no message, and no seeded drug starts at 0.01, so a write is always noticeable.
            Type(w->StartingDose(), QStringLiteral("0.01"));
            Click(w->ActionPushButton());
            if (c.Message) {
                // The macro returns from this lambda only; the checks on the table after the loop
                // still run.
                ASSERT_NO_FATAL_FAILURE(ExpectNameRefused(w, c.Message, name, before));
                EXPECT_FALSE(w->anythingChanged);
                Click(w->CancelPushButton());
            } else {
                EXPECT_EQ(responder->SeenMessages().size(), before);
                EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
                EXPECT_EQ(w->Name()->text(), name);
                EXPECT_EQ(w->SavedDrugName, name);
                EXPECT_TRUE(w->anythingChanged);
            }
            w->close();
        });
        const QVariant stored = Stored(QStringLiteral("SELECT Name from Drugs WHERE DrugID = ?"), {id});
        // Refused, the row keeps its old name; accepted, it holds the typed one. The dose below
        // must go the same way, so half a save would fail.
        EXPECT_EQ(stored.toString(), c.Message ? drug : name);
        const double dose = Stored(QStringLiteral("SELECT StartingDose from Drugs WHERE DrugID = ?"), {id}).toDouble();
        if (c.Message) EXPECT_NE(dose, 0.01);
        else EXPECT_EQ(dose, 0.01);
    }
}

// A name is compared and stored with its blanks trimmed and each inner run
// of them made one: one that differs from another only by its blanks would
// be listed as that other, holding other limits. Letter case counts, and a
// row stored with its blanks before is compared as it is listed, not rewritten.
TEST_F(DrugLibraryWindowTest, BlanksAroundAndWithinANameAreNotWhatTellsItApart)
{
    // Stored directly, past the window's rules, as rows from before those rules might be: one with
    // a double and a trailing blank, and one whose name is blanks alone.
    Execute(QStringLiteral("INSERT INTO Drugs (DrugID, Name, MaximumDose, StartingDose, MaximumConcentration) "
                           "VALUES ('00000000000000000000000000000001', 'Morphine sulfate', 1, 0.1, 1), "
                           "('00000000000000000000000000000002', 'Hydromorphone  HP ', 1, 0.1, 1), "
                           "('00000000000000000000000000000003', '  ', 1, 0.1, 1)"));
    // The same row is edited in all cases and is renamed on the way, so it is followed by its
    // identifier.
    const QString id = DrugColumn(QStringLiteral("Clonidine"), QStringLiteral("DrugID")).toString();
    struct Case {
        const char* name;
        // Pasted, as a tab can only come.
        bool pasted;
        // Null: accepted, stored as this.
        const char* message;
        // What the table and the form must hold after an accepted save; it is null for a refusal.
        const char* stored;
    };
    // An empty name is refused here because the stored row of blanks also comes down to nothing.
    // "\t Clonidine   HCl  " loses its outer blanks and keeps one inside, which gives "Clonidine
    // HCl". "morphine" then passes beside "Morphine", since the case of letters tells names apart.
    const Case cases[] = {
        {"Morphine ", false, "not unique", nullptr},
        {"   Morphine", false, "not unique", nullptr},
        {"Morphine  sulfate", false, "not unique", nullptr},
        {"Morphine\tsulfate", true, "not unique", nullptr},
        {"Morphine \t sulfate\t", true, "not unique", nullptr},
        {"Hydromorphone HP", false, "not unique", nullptr},
        {" <New  Drug> ", false, "placeholder", nullptr},
        {" <select  drug>", false, "not unique", nullptr},
        // No name at all beside one of blanks alone.
        {"", false, "not unique", nullptr},
        {"\t Clonidine   HCl  ", true, nullptr, "Clonidine HCl"},
        {"morphine", false, nullptr, "morphine"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(name.toStdString());
        // Read anew in each pass: the last case finds the drug as "Clonidine HCl", saved by the
        // case before it.
        const QString before = Stored(QStringLiteral("SELECT Name from Drugs WHERE DrugID = ?"), {id}).toString();
        const int seen = int(responder->SeenMessages().size());
        if (c.message) responder->ThenPress(QStringLiteral("OK"));
        RunInEventLoop([&] {
            ManageDrugsWindow* w = Open();
            Edit(w, before);
            if (c.pasted) {
                // Inserting over a full selection replaces the text in one go as a paste does,
                // while a typed tab would move the focus.
                w->Name()->selectAll();
                w->Name()->insert(name);
            } else {
                Type(w->Name(), name);
            }
            // The field itself changes nothing, tab included. The blanks are dealt with when
            // Update is pressed, and a refusal leaves them as typed.
            ASSERT_EQ(w->Name()->text(), name);
            Click(w->ActionPushButton());
            if (c.message) {
                ASSERT_NO_FATAL_FAILURE(ExpectNameRefused(w, c.message, name, seen));
                Click(w->CancelPushButton());
            } else {
                EXPECT_EQ(responder->SeenMessages().size(), seen);
                // After the save the form shows the name as stored and not as typed, so form, list
                // and table agree.
                EXPECT_EQ(w->Name()->text(), QString::fromUtf8(c.stored));
                EXPECT_EQ(w->SavedDrugName, QString::fromUtf8(c.stored));
                // The saved name must be found in the list at the very row that is still selected.
                EXPECT_EQ(RowNamed(w->DrugsListbox(), QString::fromUtf8(c.stored)), w->DrugsListbox()->ListIndex());
            }
            w->close();
        });
        EXPECT_EQ(Stored(QStringLiteral("SELECT Name from Drugs WHERE DrugID = ?"), {id}).toString(),
                  c.message ? before : QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(DrugCount(QStringLiteral("Hydromorphone  HP ")), 1) << "a stored row is not rewritten";
    EXPECT_EQ(DrugCount(QStringLiteral("Morphine")), 1);
}

// Saves a change to four fields at once and checks that the same row is rewritten: its identifier,
// place in the list and creation time stay, and no row is added.
TEST_F(DrugLibraryWindowTest, UpdateWritesTheFormAndKeepsTheRowSelected)
{
    // The name is about to change, so the identifier is kept to find the row with afterwards.
    const QString id = DrugColumn(QStringLiteral("Clonidine"), QStringLiteral("DrugID")).toString();
    const QString created = DrugColumn(QStringLiteral("Clonidine"), QStringLiteral("DateTime")).toString();
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Edit(w, QStringLiteral("Clonidine"));
        const int row = w->DrugsListbox()->ListIndex();
        Type(w->Name(), QStringLiteral("Clonidine HCl"));
        // Still above the starting dose of 0.05, so the limits allow it. The strength of 1.5 typed
        // next is above the maximum concentration of 1, which is allowed too.
        Type(w->MaximumDose(), QStringLiteral("0.25"));
        Type(w->CommerciallyAvailable(), QStringLiteral("1.5"));
        // Apostrophes would end a text literal if the value were pasted into the statement, so
        // they show that the text arrives whole.
        Type(w->Info(), QStringLiteral("Patient's choice; 'quoted'"));
        Click(w->ActionPushButton());

        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_EQ(w->DrugsListbox()->ListIndex(), row);
        EXPECT_EQ(w->SelectedDrugID, id);
        EXPECT_EQ(w->DrugsListbox()->Cell(row, 1), u"Clonidine HCl");
        EXPECT_EQ(w->DrugsListbox()->Cell(row, 3), u"0.2500");
        EXPECT_EQ(w->MaximumDose()->text(), u"0.2500");
        EXPECT_EQ(w->CommerciallyAvailable()->text(), u"1.5000");
        // The form's identifier field is empty from here on, so it cannot be used to tell which
        // drug is selected; SelectedDrugID still can, as checked above.
        EXPECT_EQ(w->DrugID()->text(), QString()) << "the saved record holds only the edited columns";
        EXPECT_EQ(w->SavedDrugName, u"Clonidine HCl");
        EXPECT_TRUE(w->anythingChanged);
        EXPECT_EQ(w->DrugsListbox()->ListCount(), 7);
    });
    EXPECT_EQ(Stored(QStringLiteral("SELECT Name from Drugs WHERE DrugID = ?"), {id}).toString(), u"Clonidine HCl");
    EXPECT_EQ(Stored(QStringLiteral("SELECT MaximumDose from Drugs WHERE DrugID = ?"), {id}).toDouble(), 0.25);
    EXPECT_EQ(Stored(QStringLiteral("SELECT CommerciallyAvailable from Drugs WHERE DrugID = ?"), {id}).toDouble(), 1.5);
    EXPECT_EQ(Stored(QStringLiteral("SELECT Info from Drugs WHERE DrugID = ?"), {id}).toString(),
              u"Patient's choice; 'quoted'");
    // The creation time is not among the columns an edit writes.
    EXPECT_EQ(Stored(QStringLiteral("SELECT DateTime from Drugs WHERE DrugID = ?"), {id}).toString(), created);
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
}

TEST_F(DrugLibraryWindowTest, AFailedUpdateShowsAnErrorAndChangesNothing)
{
    // Makes the database itself refuse the one update that sets the name "Broken". The name and
    // the limits typed below pass the window's own rules, so the failure comes from the write and
    // not from a check before it.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Drugs WHEN NEW.Name = 'Broken' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    responder->ThenPress(QStringLiteral("OK"));
    QStringList listed;
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        // Copied before the edit, to be compared after the failure and once more after Cancel.
        listed = Rows(w->DrugsListbox());
        Edit(w, QStringLiteral("Morphine"));
        Type(w->Name(), QStringLiteral("Broken"));
        Type(w->MaximumDose(), QStringLiteral("99"));
        Click(w->ActionPushButton());

        EXPECT_EQ(responder->SeenMessages(), QStringList({"Error with updating drug."}));
        // Nothing typed is lost: the user can change the name and press Update again, or cancel.
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update") << "the user keeps the edit";
        EXPECT_EQ(w->Name()->text(), u"Broken");
        EXPECT_FALSE(w->anythingChanged);
        // The last saved name must not move ahead of the table.
        EXPECT_EQ(w->SavedDrugName, u"Morphine");
        EXPECT_EQ(Rows(w->DrugsListbox()), listed);

        // The record in memory still holds what is stored.
        Click(w->CancelPushButton());
        EXPECT_EQ(w->Name()->text(), u"Morphine");
        EXPECT_EQ(w->MaximumDose()->text(), u"15.0000");
        EXPECT_EQ(Rows(w->DrugsListbox()), listed);
    });
    EXPECT_EQ(DrugCount(QStringLiteral("Broken")), 0);
    EXPECT_EQ(DrugColumn(QStringLiteral("Morphine"), QStringLiteral("MaximumDose")).toDouble(), 15.0);
    // ABORT undoes the failed statement but leaves the transaction around it open, so it takes a
    // rollback to end it.
    EXPECT_FALSE(db().MainDatabase->InTransaction()) << "rolled back";
}

TEST_F(DrugLibraryWindowTest, ANumberThatIsNotFiniteIsRefusedNotStored)
{
    // As an imported record file may bring it: 1e999 reads as infinity.
    Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 1e999 WHERE Name = 'Sufentanil'"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Edit(w, QStringLiteral("Sufentanil"));
        // The field shows the infinite value as text, and that text goes back with the save
        // although the user never touched it.
        EXPECT_EQ(w->MaximumDose()->text(), u"INF");
        // Only the name is changed. Update needs some change to be enabled, and the untouched dose
        // is what makes the save fail.
        Type(w->Name(), QStringLiteral("Sufentanil citrate"));
        Click(w->ActionPushButton());
        EXPECT_EQ(responder->SeenMessages(), QStringList({"Error with updating drug."}));
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
    });
    // The old name is still there and the new one is not, so the refused number held back the rest
    // of the record as well.
    EXPECT_EQ(DrugCount(QStringLiteral("Sufentanil")), 1);
    EXPECT_EQ(DrugCount(QStringLiteral("Sufentanil citrate")), 0);
}

// New writes a row straight away and then edits it like any other drug. That is why an unfinished
// record has to be deleted again when the user gives it up.
TEST_F(DrugLibraryWindowTest, NewMakesABlankRecordAndEditsIt)
{
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Click(w->NewPushButton());
        EXPECT_EQ(responder->SeenMessages(), QStringList({"This will create a new blank drug record."}));
        const int row = RowNamed(w->DrugsListbox(), QStringLiteral("<New Drug>"));
        // Fatal, because a missing row gives -1, which cannot be used as an index below.
        ASSERT_GE(row, 0);
        EXPECT_EQ(w->DrugsListbox()->ListIndex(), row);
        EXPECT_EQ(Rows(w->DrugsListbox()).at(row), u"<New Drug>|0.0000|0.0000|0.0000");
        EXPECT_EQ(w->Name()->text(), u"<New Drug>");
        // With the placeholder selected, the first key typed replaces it.
        EXPECT_EQ(w->Name()->selectedText(), u"<New Drug>");
        EXPECT_EQ(w->focusWidget(), w->Name());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
        EXPECT_FALSE(w->ActionPushButton()->isEnabled());
        EXPECT_EQ(w->SavedDrugName, u"<New Drug>");
        // This mark tells a later Cancel or Done which record to discard, apart from whatever is
        // selected by then.
        EXPECT_EQ(w->UnfinishedRecordID, w->SelectedDrugID);
        EXPECT_TRUE(w->anythingChanged);
        EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 1);
        // The list shows 0.0000, but the table holds no value at all: a new drug has no limits
        // yet, which is not the same as limits of 0.
        EXPECT_TRUE(Stored(QStringLiteral("SELECT MaximumDose from Drugs WHERE Name = '<New Drug>'")).isNull());
        // The row is committed before the user has typed anything, so other connections to the
        // file can see it too.
        EXPECT_FALSE(db().MainDatabase->InTransaction()) << "committed";
    });
}

TEST_F(DrugLibraryWindowTest, NewDeclinedWritesNothing)
{
    // Cancel on the notice comes before the insertion, so there is nothing to undo and nothing
    // counts as changed.
    responder->ThenPress(QStringLiteral("Cancel"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Click(w->NewPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_FALSE(w->anythingChanged);
        EXPECT_EQ(w->DrugsListbox()->ListCount(), 7);
    });
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
}

TEST_F(DrugLibraryWindowTest, AFailedCreationLeavesNoRowBehind)
{
    // Refuses each insertion into the table, whatever the name, so the blank record cannot be
    // written.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The first answer accepts the notice and the second closes the error message.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Click(w->NewPushButton());
        EXPECT_EQ(responder->SeenMessages().last(), u"Error with getting new drug.");
        // Without a row there is nothing to edit, so the window has to stay in browse mode.
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        EXPECT_FALSE(w->anythingChanged);
        EXPECT_EQ(w->DrugsListbox()->ListCount(), 7);
    });
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
}

// The fault this guards against: the discard after Cancel left its mark, and
// a later Done deleted whichever record was selected then.
TEST_F(DrugLibraryWindowTest, NewCancelThenAnotherSelectedAndDoneKeepsThatRecord)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = NewDrugBesideTheCalculator();
        Click(w->CancelPushButton());
        EXPECT_EQ(w->DrugsListbox()->ListCount(), 7);
        EXPECT_EQ(w->DrugsListbox()->ListIndex(), -1);
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        // The mark has to go together with the record. Were it left, Done could take the next
        // selected drug for the unfinished one.
        EXPECT_TRUE(w->UnfinishedRecordID.isEmpty());
        EXPECT_NE(w->SavedDrugName, u"<New Drug>");
        // Stays true after the discard, since the row was in the table for a while.
        EXPECT_TRUE(w->anythingChanged);

        // Picks an ordinary drug, which gives a leftover mark a wrong record to hit.
        ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Bupivacaine")));
        Click(w->DonePushButton());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
    });
    EXPECT_EQ(DrugCount(QStringLiteral("Bupivacaine")), 1);
    EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
    // The list holds the creation notice alone, so neither the discard nor Done failed or asked
    // anything.
    EXPECT_EQ(responder->SeenMessages(), QStringList({"This will create a new blank drug record."}))
        << "no error on the way";
}

// Follows a new drug from the menu action to the calculator. Done has to rebuild the popups, so
// that the drug and its limits are there without a restart.
TEST_F(DrugLibraryWindowTest, NewRenamedAndSavedCanBeChosenInTheCalculatorAtOnce)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        // Shows that the drug is not offered beforehand, so finding it later proves that the
        // popups were rebuilt.
        EXPECT_FALSE(PopupRows(0).contains(u"Baclofen"));
        main->DrugManageAllDrugs_Action();
        ManageDrugsWindow* w = ManageDrugsWindow::Existing();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        responder->ThenPress(QStringLiteral("OK"));
        Click(w->NewPushButton());
        QTest::keyClicks(w->Name(), QStringLiteral("Baclofen"));
        // Limits have to be given before Update, as a drug with none is refused. The start of 0.05
        // lies below the maximum dose of 1.
        Type(w->MaximumDose(), QStringLiteral("1"));
        Type(w->StartingDose(), QStringLiteral("0.05"));
        Type(w->MaximumConcentration(), QStringLiteral("2"));
        Type(w->CommerciallyAvailable(), QStringLiteral("0.5"));
        Click(w->ActionPushButton());
        EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
        // Saved, the record is no longer up for discard; otherwise Done would delete the drug just
        // made.
        EXPECT_TRUE(w->UnfinishedRecordID.isEmpty());
        Click(w->DonePushButton());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);

        // The calculator has eight rows, each with its own popup. None had a drug chosen, so after
        // the rebuild each must still stand at index 0.
        for (int row = 0; row < 8; ++row) {
            EXPECT_TRUE(PopupRows(row).contains(u"Baclofen")) << row;
            EXPECT_EQ(main->DrugPopupMenu(row)->currentIndex(), 0);
        }
        // Looked up by name, since the place of the new drug in the popup is not fixed here.
        main->DrugPopupMenu(0)->SetListIndex(int(PopupRows(0).indexOf(u"Baclofen")));
        // Choosing the drug copies its limits into the calculator's arrays at the index of the
        // row, here 0.
        EXPECT_EQ(main->DrugMaximumDose[0], 1.0);
        EXPECT_EQ(main->DrugStartingDose[0], 0.05);
        EXPECT_EQ(main->DrugCommerciallyAvailable[0], 0.5);
    });
    EXPECT_EQ(DrugCount(QStringLiteral("Baclofen")), 1);
    EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 0);
}

TEST_F(DrugLibraryWindowTest, DoneDiscardsAnUntouchedNewRecordAndRebuildsThePopups)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = NewDrugBesideTheCalculator();
        MainWindow* main = MainWindow::Existing();
        // Kept as text and not as an index, because a rebuilt popup may list its drugs at other
        // places.
        const QString drug = main->DrugPopupMenu(0)->Text();
        // No answer is queued: nothing was typed into the new record, so Done drops it without a
        // question.
        Click(w->DonePushButton());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
        EXPECT_EQ(main->DrugPopupMenu(0)->Text(), drug) << "rebuilt, keeping the row's drug";
        EXPECT_FALSE(PopupRows(0).contains(u"<New Drug>"));
    });
    EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 0);
}

// Done during a changed edit asks before it closes. Cancel leaves the window and the typing as
// they were; OK closes it and throws the edit away without saving it.
TEST_F(DrugLibraryWindowTest, DoneAsksAboutChangesAndOnlyYesCloses)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        Edit(w, QStringLiteral("Morphine"));
        Type(w->Name(), QStringLiteral("Changed"));
        responder->ThenPress(QStringLiteral("Cancel"));
        Click(w->DonePushButton());
        // The same window must still be there, not a new one opened in its place.
        EXPECT_EQ(ManageDrugsWindow::Existing(), w);
        EXPECT_EQ(w->ActionPushButton()->text(), u"Update");
        EXPECT_EQ(w->Name()->text(), u"Changed");
        // The answer for the second try is queued only now, so the first question cannot use it
        // up.
        responder->ThenPress(QStringLiteral("OK"));
        Click(w->DonePushButton());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
    });
    EXPECT_EQ(responder->SeenMessages(), QStringList({ChangedQuestion, ChangedQuestion}));
    // Closing with OK gives up the typing and does not save it.
    EXPECT_EQ(DrugCount(QStringLiteral("Morphine")), 1);
    EXPECT_EQ(DrugCount(QStringLiteral("Changed")), 0);
}

TEST_F(DrugLibraryWindowTest, TheCloseBoxAsksLikeDoneAndOnlyYesClosesDiscardsAndRefreshes)
{
    RunInEventLoop([&] {
        ManageDrugsWindow* w = NewDrugBesideTheCalculator();
        MainWindow* main = MainWindow::Existing();
        QTest::keyClicks(w->Name(), QStringLiteral("Typed"));

        // Tries the close box with a refusal first. The new record, the typing and the calculator
        // must all be left as they are.
        CloseBoxAnsweredNo(w);
        EXPECT_EQ(ManageDrugsWindow::Existing(), w);
        EXPECT_EQ(w->Name()->text(), u"Typed");
        EXPECT_EQ(main->DrugPopupMenu(0)->currentIndex(), 1) << "nothing refreshed yet";
        // The record stays in the table while its window is open; only a close that goes through
        // discards it.
        EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 1);

        responder->ThenPress(QStringLiteral("OK"));
        // close returns true only when the window accepted it, which it does after the answer OK.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
        EXPECT_EQ(main->DrugPopupMenu(0)->currentIndex(), 1) << "rebuilt as Done rebuilds them, keeping the row's drug";
        EXPECT_FALSE(PopupRows(0).contains(u"<New Drug>")) << "rebuilt without the discarded record";
    });
    // The question comes once for each try, and the discard itself adds no message.
    EXPECT_EQ(responder->SeenMessages(),
              QStringList({"This will create a new blank drug record.", ChangedQuestion, ChangedQuestion}));
    EXPECT_EQ(DrugCount(QStringLiteral("<New Drug>")), 0);
    // The typed name was never saved, so neither it nor the placeholder may remain in the table.
    EXPECT_EQ(DrugCount(QStringLiteral("Typed")), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
}

TEST_F(DrugLibraryWindowTest, TheCloseBoxWithoutChangesAsksNothingAndLeavesTheCalculatorAlone)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        // A chosen drug would be the first thing to suffer if the calculator were refreshed
        // without need.
        main->DrugPopupMenu(0)->SetListIndex(1);
        ManageDrugsWindow* w = Open();
        // Editing without a change asks nothing either.
        Edit(w, QStringLiteral("Morphine"));
        // No answer is queued here, and the check at the end confirms that no box came up: edit
        // mode alone does not count as a change.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
        EXPECT_EQ(main->DrugPopupMenu(0)->currentIndex(), 1) << "nothing saved, nothing rebuilt";
    });
    EXPECT_TRUE(responder->SeenMessages().isEmpty());
}

// Asking for the window a second time must neither reset it nor reload it, or a user's selection
// would be lost.
TEST_F(DrugLibraryWindowTest, TheAccessorReturnsTheOpenWindowAsItIs)
{
    ManageDrugsWindow* w = Open();
    // Some selection other than the initial -1, so that a reset could be seen.
    ChooseRow(w->DrugsListbox(), 2);
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(w->DrugsListbox()->ListIndex(), 2);
    // The window has no handler of its own for the Close Window item.
    EXPECT_EQ(Menu::Instance().HasWindowHandler(w, QStringLiteral("FileCloseWindow")), false);
}

struct DeleteCase {
    // The button pressed on the first question.
    const char* First;
    const char* Second;  // null: not asked
    // Whether the drug must be gone after these answers.
    bool Deleted;
};

// Done after deleting the drug of row 2: the calculator empties row 2 alone,
// says so once, and keeps the other rows with their doses and figures.
TEST_F(DrugLibraryWindowTest, DoneAfterDeletingARowsDrugEmptiesThatRowAloneAndSaysSo)
{
    MainWindow* main = MainWindow::Instance();
    auto choose = [main](int row, const char* drug) {
        // Goes by the text, as the popup's order is not the concern here; SetListIndex then loads
        // the drug as a choice by the user would.
        main->DrugPopupMenu(row)->SetListIndex(main->DrugPopupMenu(row)->findText(QString::fromLatin1(drug)));
    };
    choose(0, "Morphine");
    // Rows 0 and 1 get figures of their own, so that a recalculation or reset reaching beyond row
    // 2 would change something visible.
    main->ConcentrationTextField(0)->setText(QStringLiteral("10"));
    choose(1, "Clonidine");
    main->DesiredDoseTextField(1)->setText(QStringLiteral("0.2"));
    choose(2, "Fentanyl");
    // The calculated figures are noted before the deletion and must come out the same afterwards,
    // whatever they are.
    const QString rate = main->RateTextField()->text();
    const QString clonidine = main->ConcentrationTextField(1)->text();

    // Two answers confirm the deletion, and the third closes the calculator's message that comes
    // with Done.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Fentanyl")));
        Click(w->DeletePushButton());
        Click(w->DonePushButton());
    });
    // The message counts rows from 0 as the code does, so its "Row 2" is the popup with index 2.
    EXPECT_EQ(responder->SeenMessages().last(),
              QStringLiteral("These drugs are no longer in the drug library and have been removed from their rows:\n"
                             "Row 2: Fentanyl"));
    EXPECT_EQ(main->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_EQ(main->DrugPopupMenu(1)->Text(), u"Clonidine");
    EXPECT_EQ(main->DesiredDoseTextField(1)->text(), u"0.2");
    EXPECT_EQ(main->RateTextField()->text(), rate);
    EXPECT_EQ(main->ConcentrationTextField(1)->text(), clonidine);
    // The emptied row goes back to the state without a drug, and its dose goes back to 0.
    EXPECT_TRUE(MainWindow::IsSelectDrug(main->DrugPopupMenu(2)->Text()));
    EXPECT_EQ(main->DesiredDoseTextField(2)->text(), u"0");
    // Losing a drug alters the combination, so the calculator has to regard it as changed.
    EXPECT_TRUE(main->CurrentMedicationCombinationChanged);
}

TEST_F(DrugLibraryWindowTest, DeleteNeedsBothConfirmations)
{
    // The deleting case comes last, because the two before it need Ziconitide to be there still.
    const DeleteCase cases[] = {
        {"Cancel", nullptr, false},
        {"OK", "Cancel", false},
        {"OK", "OK", true},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(std::string(c.First) + (c.Second ? std::string(" ") + c.Second : std::string()));
        responder->ThenPress(QString::fromLatin1(c.First));
        // After a first Cancel no second question comes, so an answer queued for it would be left
        // over for the next pass.
        if (c.Second) responder->ThenPress(QString::fromLatin1(c.Second));
        const int seen = int(responder->SeenMessages().size());
        RunInEventLoop([&] {
            ManageDrugsWindow* w = Open();
            const int row = RowNamed(w->DrugsListbox(), QStringLiteral("Ziconitide"));
            ChooseRow(w->DrugsListbox(), row);
            Click(w->DeletePushButton());
            // Also checks the order of the questions, and that a first Cancel ends the matter with
            // one.
            EXPECT_EQ(responder->SeenMessages().mid(seen),
                      c.Second ? QStringList({"Are you sure you want to delete this drug?", "Are you absolutely sure?"})
                               : QStringList({"Are you sure you want to delete this drug?"}));
            // Each pass opens a new window, so the flag starts out false and can only come from
            // this deletion.
            EXPECT_EQ(w->anythingChanged, c.Deleted);
            if (c.Deleted) {
                EXPECT_EQ(RowNamed(w->DrugsListbox(), QStringLiteral("Ziconitide")), -1);
                // No neighbouring row is selected in place of the deleted one, so a second press
                // of Delete cannot hit another drug.
                EXPECT_EQ(w->DrugsListbox()->ListIndex(), -1);
                EXPECT_EQ(w->SelectedDrugID, QString());
                EXPECT_EQ(w->Name()->text(), QString());
                EXPECT_FALSE(w->ActionPushButton()->isEnabled());
                EXPECT_FALSE(w->DeletePushButton()->isEnabled());
            } else {
                EXPECT_EQ(w->DrugsListbox()->ListIndex(), row);
                EXPECT_EQ(w->Name()->text(), u"Ziconitide");
            }
            w->close();
        });
        EXPECT_EQ(DrugCount(QStringLiteral("Ziconitide")), c.Deleted ? 0 : 1);
    }
}

TEST_F(DrugLibraryWindowTest, AFailedDeletionKeepsTheRecordListedAndSelected)
{
    // Refuses each deletion from the table, after the user has already confirmed twice.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Two answers are for the confirmations and the third is for the error message.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    RunInEventLoop([&] {
        ManageDrugsWindow* w = Open();
        const int row = RowNamed(w->DrugsListbox(), QStringLiteral("Morphine"));
        ChooseRow(w->DrugsListbox(), row);
        Click(w->DeletePushButton());
        EXPECT_EQ(responder->SeenMessages().last(), u"Error with deleting drug.");
        // The list may drop a row only after the table has; otherwise the window would hide a drug
        // that still exists.
        EXPECT_EQ(w->DrugsListbox()->ListIndex(), row);
        EXPECT_FALSE(w->anythingChanged);
    });
    EXPECT_EQ(DrugCount(QStringLiteral("Morphine")), 1);
}

// Gives the readable part of the trace texts, so that a failing case can be told from the others.
const char* BehindName(Behind how)
{
    return how == Behind::OtherConnection ? "another connection" : "this connection";
}

// One way for the new record to vanish, joined with one way for the user to give it up.
struct DiscardCase {
    Behind How;
    bool WithDone;  // false: Cancel
};

// What the discard wants is that the row is gone. Finding it gone already therefore counts as
// success and not as an error.
TEST_F(DrugLibraryWindowTest, DiscardingANewRecordAlreadyGoneFromTheTableSucceeds)
{
    const DiscardCase cases[] = {
        {Behind::OtherConnection, false},
        {Behind::ThisConnection, false},
        {Behind::OtherConnection, true},
        {Behind::ThisConnection, true},
    };
    for (const DiscardCase& c : cases) {
        SCOPED_TRACE(std::string(BehindName(c.How)) + (c.WithDone ? ", Done" : ", Cancel"));
        responder->ThenPress(QStringLiteral("OK"));
        const int seen = int(responder->SeenMessages().size());
        RunInEventLoop([&] {
            ManageDrugsWindow* w = Open();
            Click(w->NewPushButton());
            // Copied, since the window empties its own mark when it discards the record.
            const QString id = w->UnfinishedRecordID;
            ASSERT_FALSE(id.isEmpty());
            DeleteDrugBehind(c.How, id);
            // Makes sure the row has gone before the window tries, or the test would only repeat
            // an ordinary discard.
            ASSERT_EQ(DrugCount(QStringLiteral("<New Drug>")), 0);

            Click(c.WithDone ? w->DonePushButton() : w->CancelPushButton());
            // After Done the window no longer exists, so w must not be used. The return leaves the
            // lambda alone, and the checks on messages and the table below still run.
            if (c.WithDone) {
                EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr) << "Done closes";
                return;
            }
            EXPECT_EQ(ManageDrugsWindow::Existing(), w);
            EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
            EXPECT_TRUE(w->UnfinishedRecordID.isEmpty());
            EXPECT_NE(w->SavedDrugName, u"<New Drug>");
            EXPECT_EQ(RowNamed(w->DrugsListbox(), QStringLiteral("<New Drug>")), -1);
            // The list drops the line even though the window's own deletion found no row to
            // remove.
            EXPECT_EQ(w->DrugsListbox()->ListCount(), 7);
            EXPECT_EQ(w->DrugsListbox()->ListIndex(), -1);
            EXPECT_EQ(w->SelectedDrugID, QString());
            EXPECT_EQ(w->Name()->text(), QString());
            EXPECT_TRUE(w->DrugsListbox()->isEnabled());
            EXPECT_TRUE(w->NewPushButton()->isEnabled());
            EXPECT_FALSE(w->CancelPushButton()->isEnabled());
            EXPECT_FALSE(w->DeletePushButton()->isEnabled());

            // The window goes on working with the records that are left.
            ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), QStringLiteral("Clonidine")));
            EXPECT_EQ(w->Name()->text(), u"Clonidine");
            EXPECT_TRUE(w->ActionPushButton()->isEnabled());
            w->close();
        });
        EXPECT_EQ(responder->SeenMessages().mid(seen), QStringList({"This will create a new blank drug record."}))
            << "no error message";
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), 7);
        // A deletion that touched no row may still have begun a transaction, which must not stay
        // open.
        EXPECT_FALSE(db().MainDatabase->InTransaction());
    }
}

// A quiet deletion asks nothing, while the other kind asks both questions. Each case takes another
// drug, because each pass removes one for good.
struct GoneCase {
    Behind How;
    bool Quiet;
    const char* Drug;
};

TEST_F(DrugLibraryWindowTest, DeletingADrugAlreadyGoneFromTheTableSucceeds)
{
    const GoneCase cases[] = {
        {Behind::OtherConnection, true, "Ziconitide"},
        {Behind::ThisConnection, true, "Fentanyl"},
        {Behind::OtherConnection, false, "Sufentanil"},
        {Behind::ThisConnection, false, "Clonidine"},
    };
    // The number of drugs expected in the table, counted down once in each pass.
    int left = 7;
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.Drug) + ", " + BehindName(c.How) + (c.Quiet ? ", quiet" : ", asked"));
        const QString drug = QString::fromLatin1(c.Drug);
        // Only the asking kind uses up answers.
        if (!c.Quiet) {
            responder->ThenPress(QStringLiteral("OK"));
            responder->ThenPress(QStringLiteral("OK"));
        }
        const int seen = int(responder->SeenMessages().size());
        RunInEventLoop([&] {
            ManageDrugsWindow* w = Open();
            ChooseRow(w->DrugsListbox(), RowNamed(w->DrugsListbox(), drug));
            // Read while the row is selected, because the deletion clears it.
            const QString id = w->SelectedDrugID;
            ASSERT_FALSE(id.isEmpty());
            DeleteDrugBehind(c.How, id);
            ASSERT_EQ(DrugCount(drug), 0);

            // Called directly because the Delete button asks its questions, and the quiet kind has
            // to be tried too.
            w->DoDeleteDrug(c.Quiet);
            EXPECT_EQ(responder->SeenMessages().mid(seen),
                      c.Quiet ? QStringList()
                              : QStringList({"Are you sure you want to delete this drug?", "Are you absolutely sure?"}))
                << "no error message";
            // The drug is gone from the library either way, so the calculator must hear of it on
            // closing.
            EXPECT_TRUE(w->anythingChanged);
            EXPECT_EQ(RowNamed(w->DrugsListbox(), drug), -1);
            EXPECT_EQ(w->DrugsListbox()->ListCount(), left - 1);
            EXPECT_EQ(w->DrugsListbox()->ListIndex(), -1);
            EXPECT_EQ(w->SelectedDrugID, QString());
            EXPECT_EQ(w->Name()->text(), QString());
            EXPECT_FALSE(w->ActionPushButton()->isEnabled());
            EXPECT_FALSE(w->DeletePushButton()->isEnabled());

            // Memory lost the record with the list: another one still edits and saves.
            Edit(w, QStringLiteral("Morphine"));
            // Gives a new value in each pass, 23, 22, 21 and then 20, so that there is a change to
            // save and the check after the loop cannot be met by an earlier pass. All of them are
            // above Morphine's starting dose of 0.25.
            Type(w->MaximumDose(), QString::number(16 + left));
            Click(w->ActionPushButton());
            EXPECT_EQ(w->ActionPushButton()->text(), u"Edit");
            EXPECT_EQ(w->DrugsListbox()->ListCount(), left - 1);
            w->close();
        });
        --left;
        EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from Drugs")).toInt(), left);
        // left has been lowered by now, so the 1 is added back: in the first pass 16 + 6 + 1 gives
        // the 23 that was typed.
        EXPECT_EQ(DrugColumn(QStringLiteral("Morphine"), QStringLiteral("MaximumDose")).toDouble(), 16.0 + left + 1);
        EXPECT_FALSE(db().MainDatabase->InTransaction());
    }
}

TEST_F(DrugLibraryWindowTest, AnUnreadableTableListsNothingAndLeavesNewAndDone)
{
    // With the table under another name, reading Drugs fails as it would in a damaged file.
    Execute(QStringLiteral("ALTER TABLE Drugs RENAME TO OldDrugs"));
    ManageDrugsWindow* w = Open();
    // The window still opens, with an empty list, and the user can leave it through Done.
    EXPECT_EQ(w->DrugsListbox()->ListCount(), 0);
    EXPECT_TRUE(w->NewPushButton()->isEnabled());
    EXPECT_TRUE(w->DonePushButton()->isEnabled());
    EXPECT_FALSE(w->ActionPushButton()->isEnabled());
}

// Opens the library through the menu's routing, as a user would, and then asks for it again to see
// that no second window comes up.
TEST_F(DrugLibraryWindowTest, TheMenuItemOpensOneWindowWhichHandlesNoMenuItem)
{
    RunInEventLoop([&] {
        MainWindow* main = MainWindow::Instance();
        main->show();
        main->activateWindow();
        // Waits until the main window is truly active, as activating a window is only a request
        // and takes effect later.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        app().EnableMenus(true);
        ASSERT_TRUE(DrugManageAllDrugs()->isEnabled());
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("DrugManageAllDrugs")));
        ManageDrugsWindow* first = ManageDrugsWindow::Existing();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible());
        // The second call skips the menu, so the guard against a second window has to lie in the
        // accessor or in the action itself.
        main->DoMenuDrugManageAllDrugs();
        EXPECT_EQ(ManageDrugsWindow::Existing(), first);
        // Counts the open windows as well, since the accessor alone could not tell of a stray
        // second one.
        EXPECT_EQ(OpenWindows<ManageDrugsWindow>().size(), 1);

        // In front, the library window leaves Close Window to nobody.
        ASSERT_TRUE(QTest::qWaitForWindowActive(first));
        // Route gives false when nothing took the item. Both windows must still be visible, so the
        // item did not fall through to the main window behind and close that one.
        EXPECT_FALSE(Menu::Instance().Route(QStringLiteral("FileCloseWindow")));
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(main->isVisible());
    });
}

}  // namespace
