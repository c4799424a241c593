/*
 * Runs a list and a form over one database table, with layout, texts and columns taken from a
 * LibraryDefinition. Opening reads the rows into records_ and lists them; a change of selection
 * then sets SelectedRecordID and refills the form from memory. The action button's caption is
 * itself the mode: pressing Edit unlocks the form and turns it into Update, and RestoreDefaults
 * leads back. Done and the close box share TryCloseAndRefresh, which may ask about edits, discards
 * an unfinished record and announces changes before closing. A failed read is kept in readFailure_
 * until ShowInFront reports it.
 */
#include "library/LibraryWindow.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "data/ProgramLifetime.h"
#include "data/RecordHelpers.h"
#include "data/UserMessages.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/BandedGroupBox.h"
#include "widgets/DoubleTextField.h"
#include "widgets/FieldMask.h"
#include "base/FieldValue.h"
#include "widgets/IntegerTextField.h"
#include "base/SQLiteDatabase.h"
#include "widgets/TextField.h"
#include "widgets/WindowControls.h"
#include "widgets/ListBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cmath>

namespace {

// These texts double as the window's state: CaptionIs compares the action button with them to tell
// the modes apart, so the button must not be given any other wording.
const QString EditCaption = QStringLiteral("Edit");
const QString UpdateCaption = QStringLiteral("Update");
const QString SearchCaption = QStringLiteral("Search");

}  // namespace

DatabaseHelperClass& LibraryWindow::Database() const
{
    return helpers_.Database();
}

// The definition parameter is moved from here, so everything later reads definition_. The class
// declares definition_ before anchors_, which needs its Size; swapping those two members would
// hand anchors_ an unset size.
LibraryWindow::LibraryWindow(const Services& services, LibraryDefinition definition)
    : DialogWindow(services.Loop), messages_(services.Messages), lifetime_(services.Lifetime),
      helpers_(services.Records), time_(services.Time), machine_(services.Machine), definition_(std::move(definition)),
      anchors_(definition_.Size), names_(services.Names)
{
    // Layout: a movable modal dialog with a close box, no zoom.
    setWindowTitle(definition_.Title);
    // CustomizeWindowHint drops the default title bar buttons, so only the listed ones appear; the
    // missing maximize hint is what takes zoom away.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(definition_.Size);
    // The design size is also the minimum, so the window can only grow from the layout the
    // rectangles were given for.
    setMinimumSize(definition_.Size);
    setMaximumSize(32000, 32000);
    CreateControls();
}

// The list's name comes from the definition, unlike the fixed names of the shared controls. The
// cast answers null when that name is missing or belongs to another kind of control.
ListBox* LibraryWindow::List() const
{
    return qobject_cast<ListBox*>(controls_.value(definition_.ListName));
}

QLabel* LibraryWindow::Label(const QString& name) const
{
    return qobject_cast<QLabel*>(controls_.value(name));
}

// ---------------------------------------------------------------- creation

void LibraryWindow::CreateControls()
{
    // The last group box made so far and its corner. The definition must list a group box before
    // the controls inside it, and a second box takes over for the controls after it.
    QWidget* group = nullptr;
    QPoint groupCorner;
    for (const LibraryControl& design : definition_.Controls) {
        QWidget* parent = design.InGroup ? group : this;
        if (!parent) throw std::logic_error("a library control is placed in a group box not yet made");
        QWidget* control = MakeControl(design, parent);
        control->setObjectName(design.Name);
        controls_.insert(design.Name, control);
        WindowControls::Add(this, control);
        // Qt places a child from its parent's corner, while the design counts from the window's.
        // With a group box at (20, 200), a control designed at (30, 230) lands at (10, 30) inside
        // it.
        anchors_.Add(control, design.InGroup ? design.Rect.translated(-groupCorner) : design.Rect, design.Locks);
        control->setEnabled(design.Enabled);
        control->setVisible(design.Visible);
        if (design.ControlKind == LibraryControl::GroupBox) {
            group = control;
            groupCorner = design.Rect.topLeft();
        }
    }

    // Headings once the list has its width, as the columns share it.
    QStringList headings;
    // Column numbers, taken from the size of headings before each append. For an identifier
    // column, a plain one and one with a pattern, hidden becomes {0} and figures {2}.
    QList<int> hidden, figures;
    for (const LibraryColumn& column : definition_.Columns) {
        if (column.Column.isEmpty()) hidden.append(int(headings.size()));
        if (!column.Pattern.isEmpty()) figures.append(int(headings.size()));
        headings.append(column.Heading);
    }
    List()->SetColumns(headings, hidden, figures);

    // Links each name to the one before it, so it starts at 1; a list of fewer than two names sets
    // no order.
    for (qsizetype i = 1; i < definition_.TabOrder.size(); ++i)
        setTabOrder(Control(definition_.TabOrder.at(i - 1)), Control(definition_.TabOrder.at(i)));
}

QWidget* LibraryWindow::MakeControl(const LibraryControl& design, QWidget* parent)
{
    QFont font = DesignFont(design.TextSize);
    // Shared finish for the three kinds of line edit. They start read-only because the window
    // opens in browse mode.
    auto field = [&](QLineEdit* edit) -> QWidget* {
        edit->setFont(font);
        edit->setParent(parent);
        edit->setText(design.Text);
        edit->setReadOnly(true);
        if (!design.Mask.isEmpty()) FieldMask::Apply(edit, design.Mask);
        return edit;
    };

    switch (design.ControlKind) {
    case LibraryControl::PushButton: {
        auto* button = new QPushButton(design.Text, parent);
        button->setFont(font);
        // Neither Return nor Escape presses a button of these windows.
        button->setAutoDefault(false);
        button->setDefault(false);
        using Handler = void (LibraryWindow::*)();
        // A button with none of the five names below keeps both pointers null and gets no handler
        // here.
        Handler open = nullptr;
        Handler action = nullptr;
        if (design.Name == u"CancelPushButton") {
            open = &LibraryWindow::CancelPushButton_Open;
            action = &LibraryWindow::CancelPushButton_Action;
        } else if (design.Name == u"ActionPushButton") {
            open = &LibraryWindow::ActionPushButton_Open;
            action = &LibraryWindow::ActionPushButton_Action;
        } else if (design.Name == u"DonePushButton") {
            open = &LibraryWindow::DonePushButton_Open;
            action = &LibraryWindow::DonePushButton_Action;
        } else if (design.Name == u"NewPushButton") {
            open = &LibraryWindow::NewPushButton_Open;
            action = &LibraryWindow::NewPushButton_Action;
        } else if (design.Name == u"DeletePushButton") {
            open = &LibraryWindow::DeletePushButton_Open;
            action = &LibraryWindow::DeletePushButton_Action;
        }
        // This runs before CreateControls stores the button in controls_, so an Open handler that
        // asked for its own button by name would get null.
        if (open) (this->*open)();
        if (action) connect(button, &QPushButton::clicked, this, action);
        return button;
    }
    case LibraryControl::GroupBox: {
        auto* box = new BandedGroupBox(design.Text, parent);
        box->setFont(font);
        return box;
    }
    case LibraryControl::List: {
        auto* list = new ListBox(parent);
        list->setFont(font);
        return list;
    }
    case LibraryControl::TextField:
        return field(new ::TextField());
    case LibraryControl::DoubleField:
        return field(new DoubleTextField());
    case LibraryControl::IntegerField:
        return field(new IntegerTextField());
    case LibraryControl::TextArea: {
        auto* area = new QTextEdit(parent);
        area->setFont(font);
        // Pasted formatting is dropped and Tab moves on to the next control, so the area behaves
        // like the single-line fields around it.
        area->setAcceptRichText(false);
        area->setTabChangesFocus(true);
        area->setLineWrapMode(QTextEdit::WidgetWidth);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setPlainText(design.Text);
        area->setReadOnly(true);
        return area;
    }
    case LibraryControl::Label: {
        auto* label = new QLabel(design.Text, parent);
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        return label;
    }
    case LibraryControl::CheckBox: {
        auto* box = new QCheckBox(design.Text, parent);
        box->setFont(font);
        return box;
    }
    }
    // Every listed kind returns above, so this is reached only by a value outside those cases.
    throw std::logic_error("unknown kind of library control");
}

void LibraryWindow::resizeEvent(QResizeEvent* event)
{
    DialogWindow::resizeEvent(event);
    anchors_.Apply(size());
    Event_Resized();
}

void LibraryWindow::closeEvent(QCloseEvent* event)
{
    // The close box takes Done's path; only a window already closed, or the
    // end of the program, closes without a question.
    if (IsClosed() || lifetime_.IsShuttingDown()) {
        event->accept();
        CloseWindow();
        return;
    }
    // After a Yes, or when nothing had to be asked, TryCloseAndRefresh has already run
    // CloseWindow; only the event itself is left to be answered.
    if (TryCloseAndRefresh()) event->accept();
    else event->ignore();
}

// ---------------------------------------------------------------- list and selection

void LibraryWindow::Event_Open()
{
    initialize();
}

// After a failed read the window stays hidden and readFailure_ keeps the reason, for ShowInFront
// to tell the user.
void LibraryWindow::OpenShowingRecords()
{
    Event_Open();
    if (readFailure_.isEmpty()) show();
}

bool LibraryWindow::ShowInFront()
{
    if (!readFailure_.isEmpty()) {
        // A user who saw an empty list would take the library for wiped.
        const QString why = readFailure_;
        CloseWindow();
        messages_.ShowSheetMessage(
            AppConstants::WithReason(Message(QStringLiteral("Error with getting %1s.")), why));
        return false;
    }
    show();
    raise();
    activateWindow();
    return true;
}

// The order matters: the read-only names are joined from the two lists set just before, and
// PopulateList shows whatever the read left in records_.
void LibraryWindow::initialize()
{
    NeverEditControls = QStringList {QString()};
    KeyControls = QStringList {definition_.KeyColumn};
    GetDefaultReadOnlyControls();
    GetRecordsFromDatabase();
    PopulateList();
}

void LibraryWindow::GetDefaultReadOnlyControls()
{
    ReadOnlyControls = NeverEditControls + KeyControls;
}

bool LibraryWindow::GetRecordsFromDatabase()
{
    auto fresh = std::make_shared<RecordsByID>();
    DatabaseHelperClass& db = Database();
    const auto rows = db.SQLSelect(QStringLiteral("SELECT * from ") + SQLiteDatabase::QuoteIdentifier(definition_.Table));
    // Assigned before the check, so a failed read leaves an empty set instead of the former
    // records. Both pointers share one object, so filling *fresh below fills records_ as well.
    records_ = fresh;
    if (db.GetDatabaseError() || !rows) {
        readFailure_ = DatabaseFailure::Why(db);
        return false;
    }
    readFailure_.clear();
    *fresh = rows->RecordsBy(definition_.KeyColumn);
    return true;
}

void LibraryWindow::PopulateList()
{
    ListBox* list = List();
    // Losing a selection runs DoSelectedRecordChanged like any other change.
    list->DeleteAllRows();
    // Cleared outright, so no identifier outlives the rows, whether or not one was selected.
    SelectedRecordID.clear();
    if (!records_) return;
    QList<Qt::Alignment> alignments;
    for (int column = 0; column < definition_.Columns.size(); ++column)
        alignments.append(column == 0 ? Qt::AlignLeft : Qt::AlignRight);
    // Every row made first, then listed at once: thousands of records fill
    // the list as quickly as a plain tree.
    QList<QStringList> rows;
    rows.reserve(records_->Count());
    // The rows of one select share their keys: each column's place is looked
    // up once for them, not by name in every row.
    const RecordDictionary* placesOf = nullptr;
    // A place of -1 marks a column the record does not have; its cell is then made from an empty
    // QVariant.
    QList<qsizetype> places(definition_.Columns.size(), -1);
    for (qsizetype i = 0; i < records_->Count(); ++i) {
        const RecordDictionary& shown = *records_->ValueAt(i);
        // Compares the address of the key storage, not the keys, which is cheap for rows sharing
        // one list. A record with a key list of its own merely causes a new lookup, so mixed
        // records still find their right places.
        if (!placesOf || shown.Keys().constData() != placesOf->Keys().constData()) {
            placesOf = &shown;
            for (int column = 0; column < definition_.Columns.size(); ++column)
                places[column] = shown.IndexOf(definition_.Columns.at(column).Column);
        }
        QStringList cells;
        cells.reserve(definition_.Columns.size());
        for (int column = 0; column < definition_.Columns.size(); ++column) {
            const LibraryColumn& design = definition_.Columns.at(column);
            const QVariant value = places[column] < 0 ? QVariant() : shown.ValueAt(places[column]);
            // An empty Column takes the identifier from the map's key, not from a field. Otherwise
            // the pattern decides: without one the value is shown as text, with one it is read as
            // a double and formatted.
            if (design.Column.isEmpty()) cells.append(records_->KeyAt(i));
            else if (design.Pattern.isEmpty()) cells.append(FieldValue::Text(value));
            else cells.append(NumberText::Format(FieldValue::Double(value), design.Pattern));
        }
        rows.append(cells);
    }
    list->AddRows(rows, alignments);
}

// The identifier is read back from cell 0, so the definition's first column must be the one with
// an empty Column, even though the list hides it. A negative index means no row is selected and
// leaves the identifier empty.
void LibraryWindow::DoSelectedRecordChanged()
{
    const int row = List()->ListIndex();
    SelectedRecordID = row < 0 ? QString() : List()->Cell(row, 0);
    PopulateControls();
}

void LibraryWindow::ClearEditControls()
{
    Database().ClearEditControls(this);
}

void LibraryWindow::PopulateControls()
{
    // Cleared before filling, so nothing of the previous record stays in the form when there are
    // no records to fill it from.
    ClearEditControls();
    if (records_) Database().PopulateControls(this, record_, *records_, SelectedRecordID);
    // After the fields' own change handlers: the buttons follow the selection alone.
    ActionPushButton()->setEnabled(!SelectedRecordID.isEmpty());
    DeletePushButton()->setEnabled(!SelectedRecordID.isEmpty());
}

// ---------------------------------------------------------------- modes

bool LibraryWindow::CaptionIs(const QString& caption) const
{
    return ActionPushButton()->text().compare(caption, Qt::CaseInsensitive) == 0;
}

bool LibraryWindow::IsPlaceholder(const QString& name) const
{
    return name.compare(definition_.Placeholder, Qt::CaseInsensitive) == 0;
}

// The noun replaces %1 and the format adds its own plural: with "pump", "Error with getting %1s."
// becomes "Error with getting pumps."
QString LibraryWindow::Message(const QString& format) const
{
    return format.arg(definition_.Noun);
}

// One button serves two steps: the first press finds "Edit" and DoEditRecord changes the caption
// to "Update", so the next press saves. Any other caption does nothing.
void LibraryWindow::PerformAction()
{
    if (CaptionIs(SearchCaption)) DoSearchRecord();
    else if (CaptionIs(EditCaption)) DoEditRecord();
    else if (CaptionIs(UpdateCaption)) DoUpdateRecord();
}

void LibraryWindow::EnableEditControls(bool enable)
{
    Database().EnableEditControls(this, enable, ReadOnlyControls);
}

void LibraryWindow::DoEditRecord()
{
    EnableEditControls(true);
    // With the list disabled the user cannot select another row, so SelectedRecordID keeps naming
    // the record being edited.
    List()->setEnabled(false);
    ActionPushButton()->setText(UpdateCaption);
    CancelPushButton()->setEnabled(true);
    NewPushButton()->setEnabled(false);
    DeletePushButton()->setEnabled(false);
    SavedRecordName = Name()->text();
    // A record still bearing the placeholder was never finished, also one
    // left behind by an earlier window: leaving its edit discards it.
    UnfinishedRecordID = IsPlaceholder(SavedRecordName) ? SelectedRecordID : QString();
    Name()->setFocus();
    // Update stays disabled until DoDataChanged enables it. MayClose reads the same flag as a sign
    // of unsaved changes, so enabling the button elsewhere would bring up its question needlessly.
    ActionPushButton()->setEnabled(false);
}

// Nothing is compared with the stored record: typing a letter and deleting it again still counts
// as a change.
void LibraryWindow::DoDataChanged()
{
    ActionPushButton()->setEnabled(true);
}

void LibraryWindow::RestoreDefaults()
{
    GetDefaultReadOnlyControls();
    // Must come before the caption returns to "Edit", because ToggleKeyControls does nothing under
    // that caption and the key controls would stay unlocked.
    if (!KeyControlsLocked) ToggleKeyControls();
    EnableEditControls(false);
    List()->setEnabled(true);
    ActionPushButton()->setText(EditCaption);
    CancelPushButton()->setEnabled(false);
    DeletePushButton()->setEnabled(true);
    NewPushButton()->setEnabled(true);
    // Browse mode edits nothing, so nothing is unfinished any more.
    UnfinishedRecordID.clear();
    // Refills the form from records_, which drops typed but unsaved text. It also sets the action
    // and Delete buttons by the selection, so both end disabled when no record is selected,
    // despite the line above that enables Delete.
    PopulateControls();
    List()->setFocus();
}

// The discard has to come first: RestoreDefaults clears UnfinishedRecordID, and in the other order
// the unfinished record would stay in the library.
void LibraryWindow::DoCancelEdit()
{
    DiscardUnfinished();
    RestoreDefaults();
}

void LibraryWindow::ToggleKeyControls()
{
    if (!CaptionIs(SearchCaption) && !CaptionIs(UpdateCaption)) return;
    if (KeyControlsLocked) {
        KeyControlsLocked = false;
        Database().KeyControlsLock(this, false, KeyControls);
        // While unlocked, the key column's name is missing from ReadOnlyControls, the list
        // EnableEditControls hands on; locking again puts it back.
        ReadOnlyControls = NeverEditControls;
    } else {
        KeyControlsLocked = true;
        Database().KeyControlsLock(this, true, KeyControls);
        GetDefaultReadOnlyControls();
    }
}

bool LibraryWindow::MayClose()
{
    // The tests run from left to right and stop early, so the question appears only under "Update"
    // with the button enabled. Browse mode and an untouched edit answer true without a message.
    return !CaptionIs(UpdateCaption) || !ActionPushButton()->isEnabled()
        || messages_.GetAcceptCancelSheetMessage(
               QStringLiteral("Data in this window was changed.  Close window anyway?"), QStringLiteral("No"),
               QStringLiteral("Yes"));
}

// The discard waits for the answer, so after a No an unfinished record is still there to be
// completed.
bool LibraryWindow::DoTryClose()
{
    if (!MayClose()) return false;
    DiscardUnfinished();
    return true;
}

void LibraryWindow::DiscardUnfinished()
{
    if (!UnfinishedRecordID.isEmpty()) DiscardUnfinishedRecord();
}

void LibraryWindow::DonePushButton_Action()
{
    TryCloseAndRefresh();
}

bool LibraryWindow::TryCloseAndRefresh()
{
    if (!DoTryClose()) return false;
    // Read after DoTryClose, since discarding a record may itself count as a change. The flag
    // covers the whole life of the window: an earlier save is still announced when the last edit
    // was abandoned.
    if (anythingChanged) emit RecordsChanged();
    CloseWindow();
    return true;
}
