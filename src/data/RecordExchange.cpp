#include "data/RecordExchange.h"

#include "base/AppConstants.h"
#include "base/Clock.h"
#include "data/FileChooser.h"
#include "data/UserMessages.h"
#include "base/NumberText.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/DatabaseSchema.h"
#include "base/FieldValue.h"
#include "base/DrugLimits.h"
#include "data/ExportEnvelope.h"
#include "base/FileTypes.h"
#include "base/RecordFileError.h"
#include "base/SelectDrug.h"
#include "base/UnsupportedFormatException.h"

#include <QFileInfo>
#include <cmath>

namespace RecordExchange {

namespace {

// The most a text field holds; a longer name would be cut when shown.
constexpr qsizetype LongestText = 32767;

QString TextLengthRefusal(const RecordDictionary& record)
{
    for (qsizetype i = 0; i < record.Count(); ++i) {
        if (FieldValue::Text(record.ValueAt(i)).size() > LongestText)
            return QStringLiteral("%1 is longer than %2 characters.").arg(record.KeyAt(i)).arg(LongestText);
    }
    return {};
}

// The drugs a record file brings must have limits the calculator can work
// with: a drug file's own, and those a combination stores with each row that
// names a drug, since the window works with the stored ones (and adds a drug
// the library lacks with them).
QString DrugLimitsRefusal(const RecordDictionary& record, const QString& kind)
{
    if (kind.compare(QStringLiteral("Drug"), Qt::CaseInsensitive) == 0) return DrugLimits::MemberRefusal(record);
    if (kind.compare(QStringLiteral("Medication Combination"), Qt::CaseInsensitive) != 0) return {};
    for (int row = 0; row < DatabaseSchema::DrugSlotCount; ++row) {
        if (!SelectDrug::NamesADrug(FieldValue::Text(record.Value(QStringLiteral("Drug") + QString::number(row)))))
            continue;
        const QString refusal = DrugLimits::MemberRefusal(record, QStringLiteral("Drug"), QString::number(row));
        if (!refusal.isEmpty()) return refusal;
    }
    return {};
}

// The largest figure a field of the pattern shows: "9999.9999" for "####.0000".
QString LargestShown(const QString& pattern)
{
    QString largest = pattern;
    for (QChar& c : largest) {
        if (c == u'#' || c == u'0') c = u'9';
    }
    return largest;
}

// A member read from a record file holds a number, or a text that must be
// one: the empty text stands for no value.
bool HoldsNumber(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return true;
    const QString text = value.toString();
    return text.isEmpty() || IsNumberText(text);
}

}  // namespace

QString ImportFailedText()
{
    return QStringLiteral("Error. File failed to import properly.");
}

QString ImportRefused(const QString& reason)
{
    return AppConstants::WithReason(ImportFailedText(), reason);
}

std::shared_ptr<RecordsByID> ListForPicking(DatabaseHelperClass& db, const QString& table,
                                            const QString& identifierColumn, const ListedName& listedName)
{
    // Only what the list shows: a whole combination is sixty-one columns, and
    // thousands of them would keep the user waiting for the sheet. A listed
    // name is made of other columns.
    const QString columns = listedName ? QStringLiteral("*") : SQLiteDatabase::QuoteIdentifier(identifierColumn)
                                                                   + QStringLiteral(", Name, Info");
    const auto rows = db.SQLSelect(
        QStringLiteral("SELECT %1 from %2").arg(columns, SQLiteDatabase::QuoteIdentifier(table)));
    if (!rows || db.GetDatabaseError()) return nullptr;
    auto list = std::make_shared<RecordsByID>(rows->RecordsBy(identifierColumn));
    if (listedName) {
        for (qsizetype i = 0; i < list->Count(); ++i) {
            RecordDictionary& row = *list->ValueAt(i);
            row.SetValue(QStringLiteral("Name"), listedName(row));
        }
    }
    return list;
}

Picked PickStoredRecord(DatabaseHelperClass& db, UserMessages& messages, const QString& table,
                        const QString& identifierColumn, const QString& message, const QString& actionCaption,
                        const ListedName& listedName)
{
    Picked picked;
    const auto list = ListForPicking(db, table, identifierColumn, listedName);
    if (!list) {
        picked.failure = DatabaseFailure::Why(db);
        return picked;
    }
    const PickAnswer answer = messages.AskToPick(message, *list, actionCaption);
    if (!answer.Confirmed) return picked;
    const auto chosen = db.SQLSelect(QStringLiteral("SELECT * from %1 WHERE %2 = ?")
                                         .arg(SQLiteDatabase::QuoteIdentifier(table),
                                              SQLiteDatabase::QuoteIdentifier(identifierColumn)),
                                     {answer.RecordID});
    if (!chosen || db.GetDatabaseError()) {
        picked.failure = DatabaseFailure::Why(db);
        return picked;
    }
    picked.record = LastRow(chosen);
    // Another program took the row away while the sheet was open.
    if (!picked.record) picked.failure = QStringLiteral("It is no longer in the database.");
    return picked;
}

QString PickFailed(const Picked& picked, const QString& failed)
{
    return picked.failure.isEmpty() ? QString() : AppConstants::WithReason(failed, picked.failure);
}

QString ExportToFile(const Clock& clock, FileChooser& files, const RecordDictionary& record, const QString& kind)
{
    QString text;
    try {
        text = ExportEnvelope::ToString(record, kind, AppConstants::SQLDateTimeString(clock.Now()));
    } catch (const RecordFileError& error) {
        return error.Message();
    } catch (const UnsupportedFormatException&) {
        return QStringLiteral("Error. The record holds a value a record file cannot hold; nothing was written.");
    }
    const QString path = files.SaveFile(*FileTypes::TextJSON(), ExportEnvelope::ProposedFileName(record, kind));
    if (path.isEmpty()) return {};
    try {
        ExportEnvelope::WriteFile(path, text);
    } catch (const RecordFileError& error) {
        return AppConstants::WithReason(error.Message(), error.Reason());
    }
    return {};
}

Imported ImportFromFile(FileChooser& files, const QString& kind, const RecordCheck& check)
{
    Imported imported;
    const QString path = files.OpenFile(*FileTypes::TextJSON());
    if (path.isEmpty() || !(QFileInfo::exists(path) || QFileInfo(path).isSymLink())) return imported;
    ExportEnvelope::ReadResult read;
    try {
        read = ExportEnvelope::ReadFile(path, kind);
    } catch (const RecordFileError& error) {
        imported.status = ImportRefused(error.Reason());
        return imported;
    }
    if (!read.Passed()) {
        imported.status = read.status;
        return imported;
    }
    // The importer's own check comes before the drug limits: a limit that is
    // no number is told as such, not as a limit of 0.
    QString refusal = TextLengthRefusal(read.record);
    if (refusal.isEmpty() && check) refusal = check(read.record);
    if (refusal.isEmpty()) refusal = DrugLimitsRefusal(read.record, kind);
    if (!refusal.isEmpty()) {
        imported.status = ImportRefused(refusal);
        return imported;
    }
    imported.record = std::make_shared<RecordDictionary>(std::move(read.record));
    return imported;
}

bool AllFinite(const RecordDictionary& record)
{
    for (qsizetype i = 0; i < record.Count(); ++i) {
        const QVariant& value = record.ValueAt(i);
        if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            && !std::isfinite(value.toDouble()))
            return false;
    }
    return true;
}

bool IsNumberText(QStringView text)
{
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    qsizetype mantissa = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

QString FlagRefusal(const RecordDictionary& record, const QStringList& flags)
{
    for (const QString& flag : flags) {
        const QVariant value = record.Value(flag);
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
        const bool boolean = text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
                             || text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0;
        if (!boolean && !HoldsNumber(value)) return flag + QStringLiteral(" is neither true, false nor a number.");
    }
    return {};
}

QString QuantityRefusal(const RecordDictionary& record, const QList<Quantity>& quantities)
{
    for (const Quantity& quantity : quantities) {
        const QString& column = quantity.Column;
        const QString notANumber = column + QStringLiteral(" is not a number.");
        // "12abc" or "1,5" would be read as 12 or 1: a figure nobody wrote.
        if (!HoldsNumber(record.Value(column))) return notANumber;
        const double value = NumberText::LeadingNumber(FieldValue::Text(record.Value(column)));
        if (!std::isfinite(value)) return notANumber;
        if (value < 0) return column + QStringLiteral(" is below 0.");
        const QString tooLarge = column + QStringLiteral(" is above ") + LargestShown(quantity.Pattern) + u'.';
        const qsizetype point = quantity.Pattern.indexOf(u'.');
        const qsizetype places = point < 0 ? quantity.Pattern.size() : point;
        // Checked before formatting, so a huge number is never written out.
        if (value >= std::pow(10.0, double(places))) return tooLarge;
        // 9999.99996 rounds up to five digits.
        const QString shown = NumberText::Format(value, quantity.Pattern);
        const qsizetype shownPoint = shown.indexOf(u'.');
        if ((shownPoint < 0 ? shown.size() : shownPoint) > places) return tooLarge;
    }
    return {};
}

RecordPtr LastRow(const std::shared_ptr<RecordSet>& rows)
{
    if (!rows) return nullptr;
    RecordPtr last;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) last = rows->CurrentRecord();
    return last;
}

}  // namespace RecordExchange
