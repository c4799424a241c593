#pragma once

#include "base/RecordDictionary.h"
#include "base/RecordsByID.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Clock;
class DatabaseHelperClass;
class FileChooser;
class RecordSet;
class UserMessages;

// The steps that the medication-combination, drug and pump helpers share:
// picking one stored row by name, writing a record file, and reading one.
namespace RecordExchange {

// "Error. File failed to import properly.": every import failure after the
// two envelope checks, and every file that cannot be read as a record file.
QString ImportFailedText();
// ImportFailedText with the reason on its second line, when there is one.
QString ImportRefused(const QString& reason);

// The name a row is listed by when its "Name" alone is not (pumps share
// names), and the part of it that shows wherever any of it does (the
// pump's own name between its maker and its model); none lists the "Name".
struct Listed {
    QString Text;
    qsizetype KeptFrom = 0;
    qsizetype KeptTo = 0;
};
using ListedName = std::function<Listed(const RecordDictionary&)>;

// What the pick-by-name sheet lists of every row: its identifier, "Name" and
// "Info", keyed by the identifier; null when the table could not be read.
// With a listed name, "Name" holds it and "NameKept" the part it keeps
// shown, as a QPoint from x up to y.
std::shared_ptr<RecordsByID> ListForPicking(DatabaseHelperClass& db, const QString& table,
                                            const QString& identifierColumn, const ListedName& listedName = {});

// What a pick by name gave: the chosen row, whole; or none, with why when
// the table or the chosen row could not be read (the sheet is then never
// shown empty), or an empty reason when the user cancelled.
struct Picked {
    RecordPtr record;
    QString failure;
};
// Every row of the table in the pick-by-name sheet, and the row chosen.
Picked PickStoredRecord(DatabaseHelperClass& db, UserMessages& messages, const QString& table,
                        const QString& identifierColumn, const QString& message, const QString& actionCaption,
                        const ListedName& listedName = {});
// The operation's own failure text with the pick's reason on its second
// line; empty after a cancel.
QString PickFailed(const Picked& picked, const QString& failed);

// Makes the record file's text, dated by the clock, asks where to save it
// (through the chooser), proposing the
// record's name, and writes it whole. Empty after a cancel or a written file;
// an "Error." text when the text could not be made or the file written (an
// earlier file of that name is then left as it was).
QString ExportToFile(const Clock& clock, FileChooser& files, const RecordDictionary& record, const QString& kind);

struct Imported {
    // Empty with no record when the user cancelled; an "Error." text when
    // the file was refused, with the reason on its second line when it is
    // the import's own failure (ImportRefused).
    QString status;
    RecordPtr record;
};
// Asks for a record file of the kind and reads it through the record-file
// tables (ExportEnvelope::ReadFile, RecordMembers). A file that is no
// ordinary file, is gone since it was chosen, cannot be read, is larger than
// any record file, is written in UTF-16 or UTF-32, is not a record file, or
// whose record its kind's table refuses (a member missing, of the wrong type
// or out of range, a name that is none, a text longer than a text field
// shows whole, a drug whose limits the calculator cannot work with) gives
// ImportRefused with the reason, which names the member at fault.
Imported ImportFromFile(FileChooser& files, const QString& kind);

// Whether every value is a number that can be stored (not INF or NAN) or no
// number at all.
bool AllFinite(const RecordDictionary& record);

// The last row of a select as a record; null when the select failed or found
// no row.
RecordPtr LastRow(const std::shared_ptr<RecordSet>& rows);

}  // namespace RecordExchange
