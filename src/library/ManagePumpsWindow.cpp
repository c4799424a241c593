/*
 * Describes the pump library as data for the shared library window and connects the pump form to
 * its handlers. Pumps() supplies the table, controls, tab order and list columns; the base class
 * builds the window from them, and only then can the constructor find the controls, connect them
 * and have the records shown. Unlike a drug, a pump may share its name with another, but at most
 * one pump is the default, which the base class sees to when a record is stored.
 */
#include "library/ManagePumpsWindow.h"

#include "base/Units.h"
#include "base/NumberText.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "widgets/ListBox.h"
#include "base/NewRecordName.h"

#include <QCheckBox>

namespace {

LibraryDefinition Pumps()
{
    using C = LibraryControl;
    // The edges shared by the list, the fields and the labels; the group box and the buttons name
    // their own.
    const int LT = C::L | C::T;
    LibraryDefinition pumps;
    pumps.Title = QStringLiteral("Pumps");
    pumps.Size = QSize(501, 389);
    pumps.Table = QStringLiteral("Pumps");
    pumps.KeyColumn = QStringLiteral("PumpID");
    // Still refused by DoUpdateRecord although names need not be unique, because that check comes
    // before the one for uniqueness.
    pumps.Placeholder = NewRecordName::Pump();
    pumps.Noun = QStringLiteral("pump");
    // NewNameOK is not called for pumps, so there are no reserved names to give here.
    pumps.UniqueNames = false;
    // With pump A the default and pump B saved with its box ticked, DatabaseUpdateRecord first
    // sets DefaultPump to 0 in all rows, then to 1 in B, and commits both together. If B's row is
    // gone, the rollback leaves A marked. The records in memory are changed only after the commit.
    pumps.SingleDefault = true;
    pumps.ListName = QStringLiteral("PumpsListbox");
    // The form is a grid with rows 20 apart, from 192 to 292. Labels end 15 before their field: 56
    // + 125 = 181 against 196 on the left, 281 + 106 = 387 against 402 on the right. The label of
    // the name starts later, at 117, because the Default box takes 34 to 107 on the same row.
    pumps.Controls = {
        {C::PushButton, QStringLiteral("CancelPushButton"), false, {349, 357, 60, 20}, C::L | C::B, false, true, QStringLiteral("Cancel")},
        {C::PushButton, QStringLiteral("ActionPushButton"), false, {421, 357, 60, 20}, C::R | C::B, false, true, QStringLiteral("Edit")},
        {C::GroupBox, QStringLiteral("GroupBox4"), false, {20, 14, 461, 331}, C::L | C::T | C::R | C::B, true, true, QStringLiteral("All Pumps")},
        {C::List, QStringLiteral("PumpsListbox"), true, {34, 41, 433, 139}, LT},
        {C::TextField, QStringLiteral("Model"), true, {196, 232, 85, 18}, LT},
        {C::Label, QStringLiteral("Label28"), true, {56, 232, 125, 20}, LT, true, true, QStringLiteral("Model")},
        {C::TextField, QStringLiteral("Name"), true, {196, 192, 271, 18}, LT},
        {C::Label, QStringLiteral("Label29"), true, {117, 192, 64, 20}, LT, true, true, QStringLiteral("Pump Name")},
        {C::Label, QStringLiteral("Label31"), true, {56, 272, 125, 20}, LT, true, true, Units::Caption(u"Reservoir", Units::Millilitres)},
        {C::IntegerField, QStringLiteral("ReservoirVolume"), true, {196, 272, 85, 18}, LT, true, true, QStringLiteral(" "), QStringLiteral("9999")},
        // The right-hand labels begin where the fields left of them end.
        {C::Label, QStringLiteral("Label32"), true, {281, 232, 106, 20}, LT, true, true, QStringLiteral("Version")},
        {C::TextField, QStringLiteral("Version"), true, {402, 232, 65, 18}, LT},
        {C::DoubleField, QStringLiteral("InfusionRate"), true, {402, 252, 65, 18}, LT, true, true, {}, QStringLiteral("9999.9999")},
        {C::Label, QStringLiteral("Label33"), true, {281, 252, 106, 20}, LT, true, true, Units::Caption(u"Infusion Rate", Units::MillilitresPerDay)},
        {C::TextField, QStringLiteral("Lifespan"), true, {196, 252, 85, 18}, LT},
        {C::Label, QStringLiteral("Label27"), true, {56, 252, 125, 20}, LT, true, true, Units::Caption(u"Life Span", Units::Years)},
        {C::TextArea, QStringLiteral("Info"), true, {196, 292, 271, 43}, LT, true, true, QStringLiteral(" ")},
        {C::Label, QStringLiteral("Label34"), true, {56, 292, 125, 20}, LT, true, true, QStringLiteral("Info")},
        {C::Label, QStringLiteral("Label30"), true, {56, 212, 125, 20}, LT, true, true, QStringLiteral("Manufacturer")},
        {C::TextField, QStringLiteral("Manufacturer"), true, {196, 212, 271, 18}, LT},
        {C::CheckBox, QStringLiteral("HasPTM"), true, {400, 272, 18, 18}, LT, false},
        {C::Label, QStringLiteral("Label37"), true, {281, 272, 106, 20}, LT, true, true, QStringLiteral("Has PTM")},
        {C::CheckBox, QStringLiteral("DefaultPump"), true, {34, 192, 73, 18}, LT, false, true, QStringLiteral("Default")},
        {C::PushButton, QStringLiteral("DonePushButton"), false, {20, 357, 60, 20}, C::L | C::B, true, true, QStringLiteral("Done")},
        {C::PushButton, QStringLiteral("NewPushButton"), false, {92, 357, 60, 20}, C::L | C::B, true, true, QStringLiteral("New")},
        {C::PushButton, QStringLiteral("DeletePushButton"), false, {164, 357, 60, 20}, C::L | C::B, false, true, QStringLiteral("Delete")},
        // The key column's field lies below the window and is never shown.
        {C::TextField, QStringLiteral("PumpID"), false, {171, 449, 201, 18}, LT, false, false},
    };
    // Goes through the form row by row, left before right: Lifespan (x 196) and InfusionRate (x
    // 402) at height 252, then ReservoirVolume and HasPTM at 272. DefaultPump is the exception: it
    // stands beside the name but is reached only after Info.
    pumps.TabOrder = {
        QStringLiteral("PumpsListbox"), QStringLiteral("Name"), QStringLiteral("Manufacturer"), QStringLiteral("Model"),
        QStringLiteral("Version"), QStringLiteral("Lifespan"), QStringLiteral("InfusionRate"), QStringLiteral("ReservoirVolume"),
        QStringLiteral("HasPTM"), QStringLiteral("Info"), QStringLiteral("DefaultPump"), QStringLiteral("DonePushButton"),
        QStringLiteral("NewPushButton"), QStringLiteral("DeletePushButton"), QStringLiteral("CancelPushButton"),
        QStringLiteral("ActionPushButton"),
    };
    // The key comes first because DoNewRecord looks for the new ID in cell 0. Only the two numbers
    // carry a format; names and manufacturers are listed without one.
    pumps.Columns = {
        {QStringLiteral("PumpID"), {}},
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer")},
        {QStringLiteral("Reservoir Volume"), QStringLiteral("ReservoirVolume"), NumberText::WholeNumber.toString()},
        {QStringLiteral("Infusion Rate"), QStringLiteral("InfusionRate"), NumberText::UpToFourDecimals.toString()},
    };
    return pumps;
}

}  // namespace

ManagePumpsWindow::ManagePumpsWindow(const Services& services) : LibraryWindow(services, Pumps())
{
    // Change also comes when the program selects a row or empties a list with a selected row, as
    // after a save, when DoUpdateRecord refills the list.
    connect(PumpsListbox(), &ListBox::Change, this, &ManagePumpsWindow::PumpsListbox_Change);
    // textChanged does not tell typing from text set by the program, in contrast to the clicked
    // signal used for the check boxes below.
    connect(Model(), &QLineEdit::textChanged, this, &ManagePumpsWindow::Model_TextChange);
    connect(Name(), &QLineEdit::textChanged, this, &ManagePumpsWindow::Name_TextChange);
    connect(ReservoirVolume(), &QLineEdit::textChanged, this, &ManagePumpsWindow::ReservoirVolume_TextChange);
    connect(Version(), &QLineEdit::textChanged, this, &ManagePumpsWindow::Version_TextChange);
    connect(InfusionRate(), &QLineEdit::textChanged, this, &ManagePumpsWindow::InfusionRate_TextChange);
    connect(Lifespan(), &QLineEdit::textChanged, this, &ManagePumpsWindow::Lifespan_TextChange);
    connect(Info(), &QTextEdit::textChanged, this, &ManagePumpsWindow::Info_TextChange);
    connect(Manufacturer(), &QLineEdit::textChanged, this, &ManagePumpsWindow::Manufacturer_TextChange);
    // A click by the user, never a change by the program.
    connect(HasPTM(), &QCheckBox::clicked, this, &ManagePumpsWindow::HasPTM_Action);
    // The marks of the other pumps are cleared when the record is stored, by DatabaseUpdateRecord
    // in the table and by DoUpdateRecord in memory.
    connect(DefaultPump(), &QCheckBox::clicked, this, &ManagePumpsWindow::DefaultPump_Action);
    connect(PumpID(), &QLineEdit::textChanged, this, &ManagePumpsWindow::PumpID_TextChange);
    // Every handler is in place before the records are read and listed.
    OpenShowingRecords();
}

// The type asked for must agree with the kind given in Pumps(): an IntegerField here, a
// DoubleField for the infusion rate, a CheckBox for the two below.
IntegerTextField* ManagePumpsWindow::ReservoirVolume() const
{
    return Find<IntegerTextField>("ReservoirVolume");
}

DoubleTextField* ManagePumpsWindow::InfusionRate() const
{
    return Find<DoubleTextField>("InfusionRate");
}

QCheckBox* ManagePumpsWindow::HasPTM() const
{
    return Find<QCheckBox>("HasPTM");
}

// This name is also the column that DatabaseUpdateRecord and DoUpdateRecord look up literally to
// keep a single default; renaming it in one place only would break that rule.
QCheckBox* ManagePumpsWindow::DefaultPump() const
{
    return Find<QCheckBox>("DefaultPump");
}
