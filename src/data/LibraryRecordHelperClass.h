#pragma once

#include "base/DatabaseRecord.h"
#include "data/RecordExchange.h"

#include <QString>
#include <QStringList>

class AppEnvironment;
class CombinationWindow;
class UserMessages;

// One library table's record files: export picks one stored row by name and
// writes it; import reads a record file through its kind's table
// (RecordMembers) and stores its record as a new row under a fresh
// identifier. DrugHelperClass and PumpHelperClass are this one
// design over their tables.
class LibraryRecordHelperClass {
public:
    struct Table {
        QString Name;              // "Drugs"
        QString IdentifierColumn;  // "DrugID"
        QString Kind;              // the record file's "File Type", "Drug"
        QString ExportMessage;     // "Export drug..."
        // What the export's pick list names a record by, where its name
        // alone does not tell it apart; none: its "Name".
        RecordExchange::ListedName ListedName = {};
    };

    // The database, the file chooser and the clock come from the environment.
    LibraryRecordHelperClass(Table table, UserMessages& messages, const AppEnvironment& environment)
        : table_(std::move(table)), messages_(&messages), environment_(&environment)
    {
    }
    virtual ~LibraryRecordHelperClass() = default;

    const Table& Definition() const { return table_; }

protected:
    // The empty text after a cancel or a written file; an "Error." text, with
    // the reason on its second line, when the table could not be read or the
    // file could not be written.
    QString Export();
    QString Import(CombinationWindow& window);

    // Why the library cannot take the record read from a file; empty where
    // it can.
    virtual QString ImportRefusal(const RecordDictionary&) { return {}; }
    // Last changes to the row before it is stored.
    virtual void PrepareImportedRow(DatabaseRecord&) {}
    const AppEnvironment& Environment() const { return *environment_; }
    // The window's popups after the new row was committed.
    virtual void ShowImported(CombinationWindow& window, const QString& id) = 0;

private:
    // The row of the record as its kind's table read it (every member a
    // column, a number or a text as the column holds it), dated by its
    // import and under the new identifier.
    DatabaseRecord ImportedRow(const RecordDictionary& record, const QString& id) const;

    Table table_;
    UserMessages* messages_;
    const AppEnvironment* environment_;
};
