/*
 * Checks how DatabaseHelperClass moves a database record into and out of a window's controls, and
 * how it locks, unlocks and empties them. A control is bound to a column by its object name,
 * compared without regard to case, and the helper reaches it through the window's WindowControls
 * registration. Populating hands the caller a shared pointer to the record; collecting later
 * writes the edited values through that same pointer and also returns them as a separate
 * dictionary. The tests therefore clear, populate, edit and collect in that order, on a form that
 * mixes bound, hidden and merely like-named controls.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerPopupMenu.h"
#include "widgets/IntegerTextField.h"
#include "widgets/WindowControls.h"
#include "support/AppFixture.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// A library-window form: every kind of bound control, a hidden key field,
// and controls of other kinds that bear column names.
class Form : public QWidget {
public:
    // The order of the Add calls matters: collected values come back in this order, and of two
    // controls with one name the later wins.
    Form()
    {
        DrugID = Add<QLineEdit>("DrugID");
        // The constructor never shows the form, so isVisible() would be false for its other
        // controls too. The explicit hide() is what sets this field apart.
        DrugID->hide();
        Name = Add<QLineEdit>("Name");
        NameLabel = Add<QLabel>("Name");
        NameLabel->setText(QStringLiteral("Name:"));
        MaximumDose = Add<DoubleTextField>("MaximumDose");
        DoseList = Add<QListWidget>("MaximumDose");
        ReservoirVolume = Add<IntegerTextField>("ReservoirVolume");
        Info = Add<QTextEdit>("Info");
        InfoButton = Add<QPushButton>("Info");
        Notes = Add<QPlainTextEdit>("Notes");
        HasPTM = Add<QCheckBox>("HasPTM");
        DefaultPump = Add<QCheckBox>("DefaultPump");
        Region = Add<QComboBox>("Region");
        Region->addItems({QStringLiteral("United States"), QStringLiteral("Canada"), QStringLiteral("France")});
        Slot = Add<IntegerPopupMenu>("Slot");
        Slot->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")});
        Hidden = Add<QComboBox>("HiddenChoice");
        Hidden->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Hidden->hide();
    }

    // These are expected to turn read-only when locked and to stay enabled, whereas the choice
    // controls below are disabled instead.
    QList<QWidget*> TextControls() const { return {Name, MaximumDose, ReservoirVolume, Info, Notes}; }
    QList<QWidget*> ChoiceControls() const { return {HasPTM, DefaultPump, Region, Slot}; }
    // Accepts only the controls of TextControls(). The two number fields derive from QLineEdit and
    // take the first branch; whatever fails both casts is taken for a QPlainTextEdit unchecked, so
    // a combo box passed here would be undefined behaviour.
    static bool ReadOnly(QWidget* control)
    {
        if (auto* field = qobject_cast<QLineEdit*>(control)) return field->isReadOnly();
        if (auto* area = qobject_cast<QTextEdit*>(control)) return area->isReadOnly();
        return static_cast<QPlainTextEdit*>(control)->isReadOnly();
    }

    QLineEdit* DrugID;
    QLineEdit* Name;
    QLabel* NameLabel;
    DoubleTextField* MaximumDose;
    QListWidget* DoseList;
    IntegerTextField* ReservoirVolume;
    QTextEdit* Info;
    QPushButton* InfoButton;
    QPlainTextEdit* Notes;
    QCheckBox* HasPTM;
    QCheckBox* DefaultPump;
    QComboBox* Region;
    IntegerPopupMenu* Slot;
    QComboBox* Hidden;

private:
    // The new control is a child of the form, which owns and deletes it. Without the
    // WindowControls registration, being a child would not be enough for the count of 14 that the
    // last form test expects.
    template <class Control>
    Control* Add(const char* name)
    {
        auto* control = new Control(this);
        control->setObjectName(QString::fromLatin1(name));
        WindowControls::Add(this, control);
        return control;
    }
};

class RecordBindingTest : public AppFixture {
protected:
    // The base set-up comes first because db() goes through app(). The form is made anew for each
    // test, so no state carries over between them.
    void SetUp() override
    {
        AppFixture::SetUp();
        InitSettings();
        form = new Form();  // the fixture deletes every window
    }
    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }

    // Builds a record with its columns in the order listed, which KeyAt() relies on later. A
    // default QVariant stands for a null column.
    static RecordPtr Record(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        auto record = std::make_shared<RecordDictionary>();
        for (const auto& [key, value] : values) record->SetValue(QString::fromLatin1(key), value);
        return record;
    }

    Form* form = nullptr;
};

TEST_F(RecordBindingTest, EnablingSetsTextControlsReadOnlyAndChoiceControlsDisabledExceptTheNamedAndHidden)
{
    // The second true shows that disabling can be undone, not just that a fresh form starts out
    // editable.
    for (bool enable : {true, false, true}) {
        db().EnableEditControls(form, enable, {});
        for (QWidget* control : form->TextControls()) {
            EXPECT_EQ(Form::ReadOnly(control), !enable) << control->objectName().toStdString();
            EXPECT_TRUE(control->isEnabled()) << "a text control is never disabled";
        }
        for (QWidget* control : form->ChoiceControls()) EXPECT_EQ(control->isEnabled(), enable);
    }
    EXPECT_FALSE(form->DrugID->isReadOnly()) << "hidden controls keep their state";
    EXPECT_TRUE(form->Hidden->isEnabled());

    // The form is fully enabled at this point, so with false the listed controls stay editable
    // while the others lock. The empty name in the list matches no control.
    db().EnableEditControls(form, false, {QString(), QStringLiteral("drugid"), QStringLiteral("NAME"), QStringLiteral("slot")});
    EXPECT_FALSE(form->Name->isReadOnly()) << "names in the list ignore letter case";
    EXPECT_TRUE(form->Slot->isEnabled());
    EXPECT_TRUE(form->MaximumDose->isReadOnly());
    EXPECT_FALSE(form->Region->isEnabled());
    EXPECT_TRUE(form->InfoButton->isEnabled()) << "a button bearing a column name is left alone";
    EXPECT_TRUE(form->DoseList->isEnabled());
}

TEST_F(RecordBindingTest, KeyControlsLockActsOnTheNamedVisibleControlsOnly)
{
    // Everything starts editable, so whatever is locked below was locked by KeyControlsLock. A
    // name that fits no control is passed over without an error.
    db().EnableEditControls(form, true, {});
    db().KeyControlsLock(form, true, {QStringLiteral("NoSuchControl")});
    for (QWidget* control : form->TextControls()) EXPECT_FALSE(Form::ReadOnly(control));
    for (QWidget* control : form->ChoiceControls()) EXPECT_TRUE(control->isEnabled());

    // The list mixes a name in another letter case, a combo box, a number field and two hidden
    // controls; the hidden ones must stay unlocked although they are named.
    const QStringList keys = {QStringLiteral("name"), QStringLiteral("Region"), QStringLiteral("ReservoirVolume"),
                              QStringLiteral("DrugID"), QStringLiteral("HiddenChoice")};
    db().KeyControlsLock(form, true, keys);
    EXPECT_TRUE(form->Name->isReadOnly());
    EXPECT_TRUE(form->ReservoirVolume->isReadOnly());
    EXPECT_FALSE(form->Region->isEnabled());
    EXPECT_FALSE(form->MaximumDose->isReadOnly());
    EXPECT_TRUE(form->Slot->isEnabled());
    EXPECT_FALSE(form->DrugID->isReadOnly());
    EXPECT_TRUE(form->Hidden->isEnabled());
    // The same list with false releases what it locked, so callers can keep one list for both
    // directions.
    db().KeyControlsLock(form, false, keys);
    EXPECT_FALSE(form->Name->isReadOnly());
    EXPECT_TRUE(form->Region->isEnabled());
}

TEST_F(RecordBindingTest, ClearingEmptiesEveryBoundControlHiddenOnesToo)
{
    // Nearly every control is first moved away from its cleared state, so that an untouched one
    // would fail the checks.
    form->DrugID->setText(QStringLiteral("ID"));
    form->Name->setText(QStringLiteral("Morphine"));
    form->MaximumDose->setValue(15);
    form->ReservoirVolume->setValue(20);
    form->Info->setPlainText(QStringLiteral("info"));
    form->Notes->setPlainText(QStringLiteral("notes"));
    form->HasPTM->setChecked(true);
    // Clearing a combo box means going to its first row, not to no selection, so -1 is a starting
    // state that must change as well.
    form->Region->setCurrentIndex(-1);
    form->Slot->setCurrentIndex(3);
    form->Hidden->setCurrentIndex(1);

    db().ClearEditControls(form);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QLineEdit* field : {form->DrugID, form->Name, static_cast<QLineEdit*>(form->MaximumDose),
                             static_cast<QLineEdit*>(form->ReservoirVolume)})
        EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(form->Info->toPlainText(), QString());
    EXPECT_EQ(form->Notes->toPlainText(), QString());
    EXPECT_FALSE(form->HasPTM->isChecked());
    EXPECT_EQ(form->Region->currentIndex(), 0);
    EXPECT_EQ(form->Slot->currentIndex(), 0);
    EXPECT_EQ(form->Hidden->currentIndex(), 0);
    // The label shares its name with the Name field, yet its caption must survive, since only
    // bound kinds of control are emptied.
    EXPECT_EQ(form->NameLabel->text(), u"Name:");
    // An empty number field reads as zero rather than failing.
    EXPECT_EQ(form->MaximumDose->value(), 0.0);
}

TEST_F(RecordBindingTest, PopulatingShowsEachColumnInTheControlsOfItsNameAndSharesTheRecord)
{
    RecordsByID records;
    // The column names differ in case from the control names on purpose, and DateTime and Unbound
    // have no control, so they must be passed over quietly.
    records.Insert(QStringLiteral("ID1"), Record({{"DateTime", QStringLiteral("2024-02-03 09:05:07")},
                                                 {"drugid", QStringLiteral("ID1")},
                                                 {"NAME", QStringLiteral("Morphine")},
                                                 {"MaximumDose", 15.0},
                                                 {"ReservoirVolume", qlonglong(40)},
                                                 {"Info", QVariant()},
                                                 {"Notes", QStringLiteral("two\nlines")},
                                                 {"HasPTM", qlonglong(1)},
                                                 {"DefaultPump", QVariant()},
                                                 {"Region", QStringLiteral("canada")},
                                                 {"Slot", qlonglong(3)},
                                                 {"Unbound", QStringLiteral("ignored")}}));
    form->Info->setPlainText(QStringLiteral("left over"));
    RecordPtr slot;

    db().PopulateControls(form, slot, records, QString());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(form->Info->toPlainText(), u"left over") << "an empty key changes nothing";
    // An unknown key throws before the caller's pointer is set, so a failed lookup leaves it null.
    EXPECT_THROW(db().PopulateControls(form, slot, records, QStringLiteral("ID2")), std::out_of_range);
    EXPECT_EQ(slot, nullptr);

    db().ClearEditControls(form);
    db().PopulateControls(form, slot, records, QStringLiteral("ID1"));
    EXPECT_EQ(slot, records.Value(QStringLiteral("ID1"))) << "shared, not copied";
    EXPECT_EQ(form->DrugID->text(), u"ID1") << "the hidden key field is filled";
    EXPECT_EQ(form->Name->text(), u"Morphine");
    EXPECT_EQ(form->NameLabel->text(), u"Name:");
    // A dose is shown with four decimals, so the stored 15.0 becomes 15.0000.
    EXPECT_EQ(form->MaximumDose->text(), u"15.0000");
    EXPECT_EQ(form->ReservoirVolume->text(), u"40");
    EXPECT_EQ(form->Info->toPlainText(), QString());
    EXPECT_EQ(form->Notes->toPlainText(), u"two\nlines");
    EXPECT_TRUE(form->HasPTM->isChecked());
    EXPECT_FALSE(form->DefaultPump->isChecked());
    // Region is matched by its text without regard to case: "canada" finds the second item, row 1.
    EXPECT_EQ(form->Region->currentIndex(), 1);
    // Slot stores a number counted from one, so 3 selects row 2.
    EXPECT_EQ(form->Slot->currentIndex(), 2);

    // Values outside 1 to 4, and null, fall back to row 1: both 0 and 5 show "two". 4 is still in
    // range and gives row 3, and the text "2" gives row 1.
    const std::pair<QVariant, int> stored[] = {{qlonglong(0), 1}, {QVariant(), 1}, {qlonglong(5), 1}, {qlonglong(4), 3},
                                              {QStringLiteral("2"), 1}};
    for (const auto& [value, row] : stored) {
        // Writing through the shared pointer changes the record held in records, so the next call
        // reads the new value.
        slot->SetValue(QStringLiteral("Slot"), value);
        db().PopulateControls(form, slot, records, QStringLiteral("ID1"));
        EXPECT_EQ(form->Slot->currentIndex(), row) << value.toString().toStdString();
    }
    // A text that is not among the items leaves the combo box with no selection, unlike Slot with
    // its fallback row. A null dose shows as zero, not as an empty field.
    slot->SetValue(QStringLiteral("Region"), QStringLiteral("Mexico"));
    slot->SetValue(QStringLiteral("MaximumDose"), QVariant());
    db().PopulateControls(form, slot, records, QStringLiteral("ID1"));
    EXPECT_EQ(form->Region->currentIndex(), -1);
    EXPECT_EQ(form->MaximumDose->text(), u"0.0000");
}

TEST_F(RecordBindingTest, CollectingWritesTypedValuesIntoTheRecordAndReturnsThemAlone)
{
    RecordsByID records;
    records.Insert(QStringLiteral("ID1"), Record({{"DateTime", QStringLiteral("2024-02-03 09:05:07")},
                                                 {"DrugID", QStringLiteral("ID1")},
                                                 {"name", QStringLiteral("Morphine")},
                                                 {"Info", QVariant()},
                                                 {"DefaultPump", QVariant()},
                                                 {"Slot", qlonglong(0)}}));
    RecordPtr slot;
    // The record lacks several columns, such as Notes and HasPTM; clearing first gives their
    // controls known values to collect.
    db().ClearEditControls(form);
    db().PopulateControls(form, slot, records, QStringLiteral("ID1"));
    form->Name->setText(QStringLiteral("Morphine 2"));
    form->MaximumDose->setText(QString());
    form->ReservoirVolume->setText(QStringLiteral("40"));
    form->Region->setCurrentIndex(-1);

    // The list names controls to leave out, again without regard to case, so DrugID is missing
    // from the result.
    const RecordDictionary collected = db().UpdateRecordDictionary(form, slot, {QString(), QStringLiteral("drugid")});
    // The returned keys follow the order of the controls and take their spelling, so "Name"
    // appears here although the record spells it "name".
    EXPECT_EQ(collected.Keys(), QStringList({QStringLiteral("Name"), QStringLiteral("MaximumDose"),
                                             QStringLiteral("ReservoirVolume"), QStringLiteral("Info"),
                                             QStringLiteral("Notes"), QStringLiteral("HasPTM"),
                                             QStringLiteral("DefaultPump"), QStringLiteral("Region"),
                                             QStringLiteral("Slot")}));
    EXPECT_EQ(collected.Value(QStringLiteral("Name")), QVariant(QStringLiteral("Morphine 2")));
    // The emptied dose field is collected as 0.0, not as null.
    EXPECT_EQ(collected.Value(QStringLiteral("MaximumDose")), QVariant(0.0));
    EXPECT_EQ(collected.Value(QStringLiteral("ReservoirVolume")), QVariant(qint32(40)));
    EXPECT_EQ(collected.Value(QStringLiteral("Info")), QVariant(QString()));
    EXPECT_EQ(collected.Value(QStringLiteral("Info")).typeId(), QMetaType::QString) << "a null Info comes back as text";
    EXPECT_EQ(collected.Value(QStringLiteral("DefaultPump")), QVariant(false));
    // No selection is collected as an empty text.
    EXPECT_EQ(collected.Value(QStringLiteral("Region")), QVariant(QString()));
    // Populating and collecting is not neutral here: 0 selects row 1, and row 1 is written back as
    // 2.
    EXPECT_EQ(collected.Value(QStringLiteral("Slot")), QVariant(qint32(2))) << "a stored 0 shows the second row";

    EXPECT_EQ(slot, records.Value(QStringLiteral("ID1")));
    EXPECT_EQ(slot->KeyAt(2), u"name") << "an existing entry keeps its place and spelling";
    EXPECT_EQ(slot->Value(QStringLiteral("Name")), QVariant(QStringLiteral("Morphine 2")));
    EXPECT_EQ(slot->Value(QStringLiteral("DateTime")), QVariant(QStringLiteral("2024-02-03 09:05:07")));
    EXPECT_EQ(slot->Value(QStringLiteral("DrugID")), QVariant(QStringLiteral("ID1")));
    // The record began with six columns and gains the five it lacked: MaximumDose,
    // ReservoirVolume, Notes, HasPTM and Region.
    EXPECT_EQ(slot->Count(), 11);
    EXPECT_FALSE(collected.HasKey(QStringLiteral("HiddenChoice")));
}

TEST_F(RecordBindingTest, CollectingNothingNeedsNoRecordAndTheLaterOfTwoNamesakesWins)
{
    QStringList everything = {QStringLiteral("Name"), QStringLiteral("MaximumDose"), QStringLiteral("ReservoirVolume"),
                              QStringLiteral("Info"), QStringLiteral("Notes"), QStringLiteral("HasPTM"),
                              QStringLiteral("DefaultPump"), QStringLiteral("Region"), QStringLiteral("Slot")};
    RecordPtr empty;
    // With every visible bound control left out there is nothing to write, so a null record is
    // accepted; one value to write is enough to make it an error.
    EXPECT_TRUE(db().UpdateRecordDictionary(form, empty, everything).Keys().isEmpty());
    EXPECT_THROW(db().UpdateRecordDictionary(form, empty, {}), std::invalid_argument);

    auto record = Record({{"Name", QStringLiteral("kept")}});
    EXPECT_TRUE(db().UpdateRecordDictionary(form, record, everything).Keys().isEmpty());
    EXPECT_EQ(record->Value(QStringLiteral("Name")), QVariant(QStringLiteral("kept")));

    // This form lives on the stack and is destroyed when the test body ends, along with any child
    // it still has.
    Form twins;
    auto* second = new QLineEdit(&twins);
    second->setObjectName(QStringLiteral("name"));
    WindowControls::Add(&twins, second);
    RecordsByID records;
    records.Insert(QStringLiteral("X"), Record({{"Name", QStringLiteral("both")}}));
    RecordPtr slot;
    // Both controls are filled from the one column, as their names differ only in case.
    db().PopulateControls(&twins, slot, records, QStringLiteral("X"));
    EXPECT_EQ(twins.Name->text(), u"both");
    EXPECT_EQ(second->text(), u"both");
    twins.Name->setText(QStringLiteral("first"));
    second->setText(QStringLiteral("second"));
    // Values are written in the order the controls were added, so the second field overwrites the
    // first in the record and in the result alike.
    const RecordDictionary collected = db().UpdateRecordDictionary(&twins, slot, {});
    EXPECT_EQ(collected.Value(QStringLiteral("Name")), QVariant(QStringLiteral("second")));
    EXPECT_EQ(slot->Value(QStringLiteral("Name")), QVariant(QStringLiteral("second")));

    delete second;
    // The 14 are the controls that the Form constructor adds.
    EXPECT_EQ(WindowControls::Of(&twins).size(), 14) << "a destroyed control drops out";
}

TEST_F(RecordBindingTest, NamesInAListMatchWithoutRegardToCase)
{
    EXPECT_TRUE(db().ControlIsIn(QStringLiteral("DrugID"), {QStringLiteral("x"), QStringLiteral("drugid")}));
    EXPECT_FALSE(db().ControlIsIn(QStringLiteral("DrugID"), {}));
    // An empty name gets no special treatment: it does not match "DrugID", but it does match
    // another empty name.
    EXPECT_FALSE(db().ControlIsIn(QStringLiteral("DrugID"), {QString()}));
    EXPECT_TRUE(db().ControlIsIn(QString(), {QString()}));
    EXPECT_THROW(db().ClearEditControls(nullptr), std::invalid_argument);
}

}  // namespace
