#pragma once

#include "base/RecordDictionary.h"
#include "base/RecordsByID.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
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
// names); none lists the "Name".
using ListedName = std::function<QString(const RecordDictionary&)>;

// What the pick-by-name sheet lists of every row: its identifier, "Name" and
// "Info", keyed by the identifier; null when the table could not be read.
// With a listed name, "Name" holds it.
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
    // Empty with no record when the user cancelled or the file is gone; an
    // "Error." text when the file was refused, with the reason on its second
    // line when it is the import's own failure (ImportRefused).
    QString status;
    RecordPtr record;
};
// Why a record read from a file cannot be taken, in one sentence that names
// the member at fault; empty when it can.
using RecordCheck = std::function<QString(const RecordDictionary&)>;
// Asks for a record file of the kind and reads and checks it. A file that is
// not an ordinary file, cannot be read, is larger than any record file, is
// not a record file, holds a text longer than a text field can show whole,
// fails the importer's own check, or brings a drug whose limits the
// calculator cannot work with (DrugLimits: a drug file's own, or those a
// combination stores with a row that names a drug) gives ImportRefused with
// the reason.
Imported ImportFromFile(FileChooser& files, const QString& kind, const RecordCheck& check);

// A member of a record file that a field shows as a figure (a dose, a
// concentration, a drug limit, a rate or a volume), with that field's pattern.
struct Quantity {
    QString Column;
    QString Pattern;
};

// Why a quantity of the record is not a figure its field shows whole: a
// finite number, not negative, with no more digits before the point than the
// pattern has once it is rounded as the field rounds it. No user can type
// anything else. A text must be wholly a number (IsNumberText); the empty
// text, or a missing member, counts as 0, as a null or an unused row leaves
// it. "DrugDose1 is not a number.", "ReservoirVolume is above 9999."; empty
// when every quantity fits.
QString QuantityRefusal(const RecordDictionary& record, const QList<Quantity>& quantities);

// Why one of the named flags is none: each must be a number, a text that is
// wholly a number, "true" or "false" (a JSON boolean), or empty or missing
// (false). Empty when every flag is one.
QString FlagRefusal(const RecordDictionary& record, const QStringList& flags);

// Whether the text, as it stands, is a decimal number: an optional sign,
// digits with an optional point (or a point and digits), and an optional
// exponent. "12.5", "1.50", "012" and "1e3" are; "", " 12", "12abc", "1,5"
// and "INF" are not.
bool IsNumberText(QStringView text);

// Whether every value is a number that can be stored (not INF or NAN) or no
// number at all.
bool AllFinite(const RecordDictionary& record);

// The last row of a select as a record; null when the select failed or found
// no row.
RecordPtr LastRow(const std::shared_ptr<RecordSet>& rows);

}  // namespace RecordExchange
