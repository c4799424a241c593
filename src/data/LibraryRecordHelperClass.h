#pragma once

#include "base/DatabaseRecord.h"
#include "data/RecordExchange.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppEnvironment;
class CombinationWindow;
class UserMessages;

// One library table's record files: export picks one stored row by name and
// writes it; import reads a record file and stores its record as a new row
// under a fresh identifier. DrugHelperClass and PumpHelperClass are this one
// design over their tables.
class LibraryRecordHelperClass {
public:
    struct Table {
        QString Name;              // "Drugs"
        QString IdentifierColumn;  // "DrugID"
        QString Kind;              // the record file's "File Type", "Drug"
        QString ExportMessage;     // "Export drug..."
        // The figures the library's fields show; a file holding one they
        // cannot show is refused.
        QList<RecordExchange::Quantity> Quantities;
        // Names a record may not take, ignoring case ("<Select Drug>").
        QStringList ReservedNames = {};
        // Members that hold a yes or no as a number ("HasPTM").
        QStringList Flags = {};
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

    // Last changes to the row before it is stored.
    virtual void PrepareImportedRow(DatabaseRecord&) {}
    // The window's popups after the new row was committed.
    virtual void ShowImported(CombinationWindow& window, const QString& id) = 0;

private:
    // Why the library could not hold the record as its window shows it;
    // empty when it could.
    QString Refusal(const RecordDictionary& record) const;
    // The row as the table's columns hold it: numbers go into numeric
    // columns as numbers and into text columns as their text. None, with the
    // reason in refusal, when a member is no column of the table or a
    // numeric column would hold a value that is not a finite number.
    std::optional<DatabaseRecord> ImportedRow(const RecordDictionary& record, const QString& id, QString& refusal);

    Table table_;
    UserMessages* messages_;
    const AppEnvironment* environment_;
};
