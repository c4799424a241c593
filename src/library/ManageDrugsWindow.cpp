/*
 * Describes the drug library as data and hands it to the shared library window, which does the
 * listing, editing and writing. Drugs() names the table, the controls, the tab order and the list
 * columns; the constructor connects the controls to their handlers and then has the records shown.
 * The control names are the link between the parts: the rows of Controls, the tab order and the
 * accessors must spell them alike. The one rule added in code is the check of a drug's limits
 * before it is stored.
 */
#include "library/ManageDrugsWindow.h"

#include "base/Units.h"
#include "base/NumberText.h"
#include "widgets/DoubleTextField.h"
#include "widgets/ListBox.h"
#include "base/DrugLimits.h"
#include "base/NewRecordName.h"
#include "base/SelectDrug.h"

namespace {

// The base class reads this definition for its writes: Table and KeyColumn go into the SQL, Noun
// and Placeholder into the messages, and the flags choose which checks and extra statements run.
LibraryDefinition Drugs()
{
    using C = LibraryControl;
    // One text for the four number fields, so that they stay alike.
    const QString number = QStringLiteral("9999.9999");
    LibraryDefinition drugs;
    drugs.Title = QStringLiteral("Drugs");
    drugs.Size = QSize(540, 369);
    drugs.Table = QStringLiteral("Drugs");
    // Must identify a single row: an update is rolled back unless exactly one row changed where
    // this column equals the record's ID.
    drugs.KeyColumn = QStringLiteral("DrugID");
    // DatabaseNewRecord stores this as the name of a new row, and DoUpdateRecord refuses it, so a
    // new drug has to be renamed before it can be saved.
    drugs.Placeholder = NewRecordName::Drug();
    drugs.Noun = QStringLiteral("drug");
    // Makes DoUpdateRecord call NewNameOK, which compares the name with those of all other rows.
    // The row being edited is left out, so a drug can be saved under its present name.
    drugs.UniqueNames = true;
    // A drug so named could never be chosen in a popup.
    drugs.ReservedNames = {SelectDrug::Text()};
    // Keeps the update away from the statement that clears DefaultPump, for which this window has
    // no control.
    drugs.SingleDefault = false;
    drugs.ListName = QStringLiteral("DrugsListbox");
    // The four numbers are position and size: the list (34 + 472), the name field (226 + 280) and
    // the starting dose (441 + 65) all end at 506, inside the group box that ends at 520. Moving
    // one edge means moving the others.
    drugs.Controls = {
        {C::PushButton, QStringLiteral("CancelPushButton"), false, {349, 337, 99, 20}, C::L | C::R | C::B, false, true, QStringLiteral("Cancel")},
        {C::PushButton, QStringLiteral("ActionPushButton"), false, {460, 337, 60, 20}, C::R | C::B, false, true, QStringLiteral("Edit")},
        {C::GroupBox, QStringLiteral("GroupBox4"), false, {20, 14, 500, 311}, C::L | C::T | C::R | C::B, true, true,
         QStringLiteral("Recommendations from the 2012 Polyanalgesic Conference Guidelines ((Neuromodulation; vol 15, pg 436)"), {}, 9},
        {C::List, QStringLiteral("DrugsListbox"), true, {34, 41, 472, 139}, C::L | C::T | C::R},
        {C::DoubleField, QStringLiteral("MaximumDose"), true, {226, 212, 65, 18}, C::L | C::T, true, true, {}, number},
        {C::Label, QStringLiteral("Label28"), true, {34, 212, 177, 20}, C::L | C::T, true, true, Units::Caption(u"Maximum Dose", Units::MilligramsPerDay)},
        {C::TextField, QStringLiteral("Name"), true, {226, 192, 280, 18}, C::L | C::T | C::R},
        {C::Label, QStringLiteral("Label29"), true, {34, 192, 177, 20}, C::L | C::T, true, true, QStringLiteral("Drug Name")},
        // Every concentration of the program is in mg/ml, the stored ones included.
        {C::Label, QStringLiteral("Label31"), true, {34, 252, 177, 20}, C::L | C::T, true, true, Units::Caption(u"Commercially Available", Units::MilligramsPerMillilitre)},
        {C::DoubleField, QStringLiteral("CommerciallyAvailable"), true, {226, 252, 65, 18}, C::L | C::T, true, true, QStringLiteral(" "), number},
        {C::Label, QStringLiteral("Label32"), true, {303, 212, 123, 20}, C::L | C::T, true, true, Units::Caption(u"Starting Dose", Units::MilligramsPerDay)},
        {C::DoubleField, QStringLiteral("StartingDose"), true, {441, 212, 65, 18}, C::L | C::T, true, true, {}, number},
        {C::DoubleField, QStringLiteral("MaximumConcentration"), true, {226, 232, 65, 18}, C::L | C::T, true, true, {}, number},
        {C::Label, QStringLiteral("Label27"), true, {34, 232, 177, 20}, C::L | C::T, true, true, Units::Caption(u"Maximum Concentraton", Units::MilligramsPerMillilitre)},
        {C::TextArea, QStringLiteral("Info"), true, {226, 272, 280, 43}, C::L | C::T | C::R, true, true, QStringLiteral(" ")},
        {C::Label, QStringLiteral("Label34"), true, {34, 272, 177, 20}, C::L | C::T, true, true, QStringLiteral("Info")},
        {C::PushButton, QStringLiteral("DonePushButton"), false, {20, 337, 60, 20}, C::L | C::B, true, true, QStringLiteral("Done")},
        {C::PushButton, QStringLiteral("NewPushButton"), false, {92, 337, 60, 20}, C::L | C::B, true, true, QStringLiteral("New")},
        {C::PushButton, QStringLiteral("DeletePushButton"), false, {164, 337, 60, 20}, C::L | C::B, false, true, QStringLiteral("Delete")},
        // The key column's field lies below the window and is never shown.
        {C::TextField, QStringLiteral("DrugID"), false, {174, 388, 201, 18}, C::L | C::T, false, false},
    };
    // Follows the form as it is read, not the rows of Controls: the name at height 192, then the
    // maximum dose (x 226) and starting dose (x 441) side by side at 212, then 232, 252 and 272.
    // The key field, never shown, is left out.
    drugs.TabOrder = {
        QStringLiteral("DrugsListbox"), QStringLiteral("Name"), QStringLiteral("MaximumDose"), QStringLiteral("StartingDose"),
        QStringLiteral("MaximumConcentration"), QStringLiteral("CommerciallyAvailable"), QStringLiteral("Info"),
        QStringLiteral("DonePushButton"), QStringLiteral("NewPushButton"), QStringLiteral("DeletePushButton"),
        QStringLiteral("CancelPushButton"), QStringLiteral("ActionPushButton"),
    };
    const QString four = NumberText::FourDecimals.toString();
    // Each entry pairs a heading with the record's field and, for numbers, a format. The key must
    // stay first: DoNewRecord finds the row it has just created by comparing cell 0 with the new
    // ID.
    drugs.Columns = {
        {QStringLiteral("DrugID"), {}},
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {Units::Caption(u"Starting Dose", Units::MilligramsPerDayInFull), QStringLiteral("StartingDose"), four},
        {Units::Caption(u"Max Dose", Units::MilligramsPerDayInFull), QStringLiteral("MaximumDose"), four},
        {Units::Caption(u"Max Conc", Units::MilligramsPerMillilitre), QStringLiteral("MaximumConcentration"), four},
    };
    return drugs;
}

}  // namespace

ManageDrugsWindow::ManageDrugsWindow(const Services& services) : LibraryWindow(services, Drugs())
{
    // The accessors look up controls that the base constructor has built from Drugs(), so the
    // connections can be made only in this body.
    connect(DrugsListbox(), &ListBox::Change, this, &ManageDrugsWindow::DrugsListbox_Change);
    // textChanged also fires when the program sets the text, not just when the user types, so
    // these handlers run while a record is being put into the form too.
    connect(MaximumDose(), &QLineEdit::textChanged, this, &ManageDrugsWindow::MaximumDose_TextChange);
    connect(Name(), &QLineEdit::textChanged, this, &ManageDrugsWindow::Name_TextChange);
    connect(CommerciallyAvailable(), &QLineEdit::textChanged, this, &ManageDrugsWindow::CommerciallyAvailable_TextChange);
    connect(StartingDose(), &QLineEdit::textChanged, this, &ManageDrugsWindow::StartingDose_TextChange);
    connect(MaximumConcentration(), &QLineEdit::textChanged, this, &ManageDrugsWindow::MaximumConcentration_TextChange);
    connect(Info(), &QTextEdit::textChanged, this, &ManageDrugsWindow::Info_TextChange);
    connect(DrugID(), &QLineEdit::textChanged, this, &ManageDrugsWindow::DrugID_TextChange);
    // Every handler is in place before the records are read and listed.
    OpenShowingRecords();
}

// This and the next three accessors are defined here because the header only forward-declares
// DoubleTextField; the full type is known in this place.
DoubleTextField* ManageDrugsWindow::MaximumDose() const
{
    return Find<DoubleTextField>("MaximumDose");
}

DoubleTextField* ManageDrugsWindow::CommerciallyAvailable() const
{
    return Find<DoubleTextField>("CommerciallyAvailable");
}

DoubleTextField* ManageDrugsWindow::StartingDose() const
{
    return Find<DoubleTextField>("StartingDose");
}

DoubleTextField* ManageDrugsWindow::MaximumConcentration() const
{
    return Find<DoubleTextField>("MaximumConcentration");
}

// DoUpdateRecord calls this after the name check, with the name already in its stored form, and
// before anything is written. A text returned is shown to the user and ends the update; an empty
// one lets it go on.
QString ManageDrugsWindow::RecordRefusal(const RecordDictionary& values) const
{
    return DrugLimits::Refusal(values);
}
