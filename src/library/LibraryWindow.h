#pragma once

#include "widgets/AnchoredLayout.h"
#include "dialogs/DialogWindow.h"
#include "library/LibraryDefinition.h"
#include "base/RecordsByID.h"

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <memory>
#include <optional>

class ClockSource;
class DrugNameRule;
class MachineIdentity;
class DatabaseHelperClass;
class ListBox;
class ModalLoop;
class ProgramLifetime;
class QLabel;
class RecordHelpers;
class UserMessages;

// A library window: every record of one table in a list above a form that
// shows the selected record, with a browse mode (the action button reads
// "Edit") and an edit mode ("Update"). The form's controls carry the names of
// the table's columns, so the record binding fills them and reads them back.
//
// Memory follows the database, never the other way round: the window's
// records change only after a write has been committed. A record made by New
// stays unfinished until it is saved under a name of the user's own; Cancel
// and Done discard it, by its own identifier.
class LibraryWindow : public DialogWindow {
    Q_OBJECT

public:
    // What the window is made with.
    struct Services {
        ModalLoop& Loop;
        UserMessages& Messages;
        ProgramLifetime& Lifetime;
        // The database every read and write of the window goes to.
        RecordHelpers& Records;
        // The clock and the hardware address a new record is made with.
        const ClockSource& Time;
        const MachineIdentity& Machine;
        // What a name must be where names may be given to one record only.
        const DrugNameRule& Names;
    };

    // What DatabaseNewRecord made: the identifier and the row read back.
    struct NewRecord {
        QString ID;
        RecordPtr Record;
    };

    // Names of the controls that stay read-only while a record is edited:
    // NeverEditControls followed by KeyControls.
    QStringList ReadOnlyControls;
    QStringList NeverEditControls;
    QStringList KeyControls;
    bool KeyControlsLocked = true;
    // Set by every saved update, creation and deletion; Done reads it.
    bool anythingChanged = false;
    // The record the form shows; empty when no row is selected.
    QString SelectedRecordID;
    // The name when editing began, after the last save, or of a new record.
    QString SavedRecordName;
    // The unfinished new record being edited; empty when there is none.
    QString UnfinishedRecordID;

    const LibraryDefinition& Definition() const { return definition_; }

    // Controls both windows have, and any control by its name.
    QPushButton* CancelPushButton() const { return Find<QPushButton>("CancelPushButton"); }
    QPushButton* ActionPushButton() const { return Find<QPushButton>("ActionPushButton"); }
    QGroupBox* GroupBox4() const { return Find<QGroupBox>("GroupBox4"); }
    QLineEdit* Name() const { return Find<QLineEdit>("Name"); }
    QTextEdit* Info() const { return Find<QTextEdit>("Info"); }
    QPushButton* DonePushButton() const { return Find<QPushButton>("DonePushButton"); }
    QPushButton* NewPushButton() const { return Find<QPushButton>("NewPushButton"); }
    QPushButton* DeletePushButton() const { return Find<QPushButton>("DeletePushButton"); }
    ListBox* List() const;
    QLabel* Label(const QString& name) const;
    QWidget* Control(const QString& name) const { return controls_.value(name); }

    // Brings the window to the front as it is. A window whose table could
    // not be read never shows an empty list instead: it closes without
    // having been shown, says why ("Error with getting drugs." and the
    // reason) and answers false.
    bool ShowInFront();

    // The list and the form.
    void DoSelectedRecordChanged();
    void PopulateControls();
    void ClearEditControls();
    void GetDefaultReadOnlyControls();

    // The modes.
    void PerformAction();
    void DoEditRecord();
    void DoSearchRecord() {}
    void EnableEditControls(bool enable);
    void DoDataChanged();
    void DoCancelEdit();
    void RestoreDefaults();
    void ToggleKeyControls();
    // Whether the window may close: asks about changed data, changes nothing.
    bool MayClose();
    // Whether the window may close; discards an unfinished new record.
    bool DoTryClose();
    // A new record still being filled in is taken out of the library.
    void DiscardUnfinished();

    // Saving, creating and deleting.
    void DoUpdateRecord();
    // True when no other record carries the name as names are stored
    // (RecordMembers::StoredName: blanks trimmed, inner runs made one,
    // composed; letter case counts), it holds no quote, it is none of the
    // definition's reserved names, and the rule for names takes it beside
    // the other records' names (else nameRefusal_ says why).
    bool NewNameOK(const QString& name);
    // Writes the values into the row and commits; false, with nothing
    // stored, when the database refuses or a number is not finite.
    bool DatabaseUpdateRecord(const QString& id, const RecordDictionary& values);
    // Whether the last statement changed exactly one row.
    static bool UpdatedOneRow(DatabaseHelperClass& db);
    // The program's database, which every write of the window goes to.
    DatabaseHelperClass& Database() const;
    void DoNewRecord();
    std::optional<NewRecord> DatabaseNewRecord();
    // Deletes the selected record; quiet asks nothing.
    void DoDeleteRecord(bool quiet);
    bool DatabaseDeleteRecord(const QString& id);

    // Handlers of the controls both windows have. A button's Open handler
    // runs once, when the button is made.
    void CancelPushButton_Open() {}
    void CancelPushButton_Action() { DoCancelEdit(); }
    void ActionPushButton_Open() {}
    void ActionPushButton_Action() { PerformAction(); }
    void Name_TextChange() { DoDataChanged(); }
    void Info_TextChange() { DoDataChanged(); }
    void DonePushButton_Open() {}
    void DonePushButton_Action();
    void NewPushButton_Open() {}
    void NewPushButton_Action() { DoNewRecord(); }
    void DeletePushButton_Open() {}
    void DeletePushButton_Action() { DoDeleteRecord(false); }
    // The locks alone move and stretch the controls.
    void Event_Resized() {}

signals:
    // Done or the close box after a saved update, creation or deletion:
    // what shows the library's records elsewhere is to be filled again.
    void RecordsChanged();

protected:
    // Makes the window and its controls and attaches the buttons' handlers.
    // The window's own class attaches the handlers of its list, fields and
    // check boxes, then runs Event_Open.
    LibraryWindow(const Services& services, LibraryDefinition definition);

    // Reads the records and lists them.
    void Event_Open();
    // Event_Open, then the window is shown, unless the records could not be read.
    void OpenShowingRecords();

    // Every record of the table by its identifier, in the order read.
    std::shared_ptr<RecordsByID> records_;
    // The selected record: the very object records_ holds for it.
    RecordPtr record_;

    void initialize();
    // False, with the reason kept and nothing listed, when the table cannot
    // be read.
    bool GetRecordsFromDatabase();
    void PopulateList();
    // Why the values read from the form cannot be saved, in one sentence for
    // the user; empty when they can.
    virtual QString RecordRefusal(const RecordDictionary&) const { return {}; }

    template <class T>
    T* Find(const char* name) const { return qobject_cast<T*>(controls_.value(QString::fromLatin1(name))); }

    void resizeEvent(QResizeEvent* event) override;
    // The close box does what Done does; a No to the question keeps the
    // window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QWidget* MakeControl(const LibraryControl& design, QWidget* parent);
    bool IsPlaceholder(const QString& name) const;
    bool CaptionIs(const QString& caption) const;
    // Deletes one record; true when it is gone from the table and the list.
    bool DeleteRecord(const QString& id, bool quiet);
    void DiscardUnfinishedRecord();
    // Done's path: the question about unsaved edits, the discard of an
    // unfinished record, RecordsChanged after any saved change, then the
    // close. False, with the window open, after a No.
    bool TryCloseAndRefresh();
    QString Message(const QString& format) const;

    UserMessages& messages_;
    ProgramLifetime& lifetime_;
    RecordHelpers& helpers_;
    const ClockSource& time_;
    const MachineIdentity& machine_;
    LibraryDefinition definition_;
    AnchoredLayout anchors_;
    QHash<QString, QWidget*> controls_;
    // Why the last write (an update, a new record, a deletion) could not be
    // made, as the system tells it, and whether the name check itself failed
    // (a busy database is no name fault).
    QString writeFailureReason_;
    bool nameCheckFailed_ = false;
    QString nameRefusal_;
    const DrugNameRule& names_;
    QString readFailure_;
};
