#include "data/RecordMembers.h"

#include "base/AppConstants.h"
#include "base/DatabaseSchema.h"
#include "base/DrugLimits.h"
#include "base/FieldValue.h"
#include "base/JSONValue.h"
#include "base/NewRecordName.h"
#include "base/NumberText.h"
#include "base/SelectDrug.h"

#include <cmath>
#include <optional>

namespace {

using Type = RecordMembers::Type;
using Member = RecordMembers::Member;

bool IsJSONNumber(const QVariant& value)
{
    return FieldValue::IsWholeNumber(value) || value.typeId() == QMetaType::Double
           || value.typeId() == QMetaType::Float;
}

bool IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// Null, or a text with nothing in it: no value.
bool IsEmpty(const QVariant& value)
{
    return !value.isValid() || (IsText(value) && value.toString().isEmpty());
}

// The number a member holds: a JSON number, or a text that is wholly one.
// "12abc" would be read as 12 and "1,5" as 1: figures nobody wrote.
std::optional<double> NumberIn(const QVariant& value)
{
    if (IsJSONNumber(value)) return value.toDouble();
    if (IsText(value) && RecordMembers::IsNumberText(value.toString()))
        return NumberText::LeadingNumber(value.toString());
    return std::nullopt;
}

// A yes or no: JSON's true or false, or the number 1 or 0, as the program
// writes a flag's column. Any other number (-1, 0.5, 1e308) says neither, and
// neither does a text: the program never writes one there.
std::optional<double> FlagIn(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1.0 : 0.0;
    if (!IsJSONNumber(value)) return std::nullopt;
    // -0 is 0, kept without its sign.
    const double number = value.toDouble();
    if (number == 1.0) return 1.0;
    if (number == 0.0) return 0.0;
    return std::nullopt;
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

// Why the figure is not one its field shows whole: not finite, below 0, or
// with more digits before the point than the pattern has once rounded as the
// field rounds it. No user can type anything else.
QString RangeRefusal(const QString& name, double value, const QString& pattern)
{
    if (!std::isfinite(value)) return name + QStringLiteral(" is not a number.");
    if (value < 0) return name + QStringLiteral(" is below 0.");
    const QString tooLarge = name + QStringLiteral(" is above ") + LargestShown(pattern) + u'.';
    const qsizetype point = pattern.indexOf(u'.');
    const qsizetype places = point < 0 ? pattern.size() : point;
    // Checked before formatting, so a huge number is never written out.
    if (value >= std::pow(10.0, double(places))) return tooLarge;
    // 9999.99996 rounds up to five digits.
    const QString shown = NumberText::Format(value, pattern);
    const qsizetype shownPoint = shown.indexOf(u'.');
    if ((shownPoint < 0 ? shown.size() : shownPoint) > places) return tooLarge;
    return {};
}

// What the envelope's rule makes of a member nothing reads: a number where
// its text is numeric and finite, the text otherwise ("INF" stays a text).
QVariant CarriedValue(const QVariant& value)
{
    const QString text = JSONValue::Text(value);
    if (!AppConstants::IsNumeric(text)) return text;
    const double number = NumberText::LeadingNumber(text);
    return std::isfinite(number) ? QVariant(number) : QVariant(text);
}

Member Text(const QString& name, bool required = false)
{
    return {name, Type::Text, required};
}

Member Figure(const QString& name, bool required, bool mayBeEmpty, QStringView pattern)
{
    return {name, Type::Number, required, mayBeEmpty, pattern.toString()};
}

// A drug's limits and those a combination stores with each row that names a
// drug must be ones the calculator can work with (DrugLimits); a dependent
// drug follows the rate of the independent one, so a row other than the
// first names a drug only when the first does.
QString CombinationTogether(const RecordDictionary& record)
{
    auto names = [&](int row) {
        return SelectDrug::NamesADrug(FieldValue::Text(record.Value(QStringLiteral("Drug") + QString::number(row))));
    };
    if (!names(0)) {
        for (int row = 1; row < DatabaseSchema::DrugSlotCount; ++row) {
            if (names(row)) return QStringLiteral("Drug%1 names a drug, but Drug0 names none.").arg(row);
        }
    }
    for (int row = 0; row < DatabaseSchema::DrugSlotCount; ++row) {
        if (!names(row)) continue;
        const QString refusal = DrugLimits::MemberRefusal(record, QStringLiteral("Drug"), QString::number(row));
        if (!refusal.isEmpty()) return refusal;
    }
    return {};
}

}  // namespace

RecordMembers::RecordMembers(QString kind, QList<Member> members, Others others, Qt::CaseSensitivity nameMatch,
                             Together together)
    : kind_(std::move(kind)), members_(std::move(members)), others_(others), nameMatch_(nameMatch),
      together_(std::move(together))
{
}

const RecordMembers& RecordMembers::Envelope()
{
    auto unread = [](const char* name) { return Member{QString::fromLatin1(name), Type::Unread}; };
    // The two compared members are read as texts: a null is the empty text,
    // which no application or kind is.
    static const RecordMembers table(
        QString(),
        {unread("Date Time"), Text(QStringLiteral("Application"), true), unread("Application Version"),
         unread("Database Version"), unread("Function"), Text(QStringLiteral("File Type"), true), unread("File Format"),
         unread("Name"), unread("Info"), {QStringLiteral("Data"), Type::Object, true, false}},
        Others::Ignored, Qt::CaseSensitive);
    return table;
}

const RecordMembers& RecordMembers::Drug()
{
    const QStringView four = NumberText::FourDecimals;
    static const RecordMembers table(
        QStringLiteral("Drug"),
        {{QStringLiteral("DateTime"), Type::Carried, false},
         {QStringLiteral("DrugID"), Type::Carried, false},
         // A drug so named could never be chosen in a popup, and one named
         // as New names its drug would be taken out at the next start.
         {QStringLiteral("Name"), Type::Name, true, false, {}, {SelectDrug::Text(), NewRecordName::Drug()}},
         Text(QStringLiteral("Info")),
         // A missing limit would be read as 0: the file must say it.
         Figure(QStringLiteral("MaximumConcentration"), true, true, four),
         Figure(QStringLiteral("MaximumDose"), true, true, four),
         Figure(QStringLiteral("StartingDose"), true, true, four),
         Figure(QStringLiteral("CommerciallyAvailable"), false, true, four)},
        Others::Refused, Qt::CaseInsensitive,
        [](const RecordDictionary& drug) { return DrugLimits::MemberRefusal(drug); });
    return table;
}

const RecordMembers& RecordMembers::Pump()
{
    auto flag = [](const char* name, bool required) {
        return Member{QString::fromLatin1(name), Type::Flag, required, !required};
    };
    static const RecordMembers table(
        QStringLiteral("Pump"),
        {{QStringLiteral("DateTime"), Type::Carried, false},
         {QStringLiteral("PumpID"), Type::Carried, false},
         // An imported pump is never the default: whatever the file says.
         flag("DefaultPump", false),
         {QStringLiteral("Name"), Type::Name, true, false, {}, {NewRecordName::Pump()}},
         Text(QStringLiteral("Info")), Text(QStringLiteral("Manufacturer")), Text(QStringLiteral("Model")),
         Text(QStringLiteral("Version")), Text(QStringLiteral("Lifespan")),
         // What the calculator works with: a missing or empty one would be
         // shown as no bolus device, a rate of 0 or a reservoir of 0 ml.
         flag("HasPTM", true),
         Figure(QStringLiteral("InfusionRate"), true, false, NumberText::FourDecimals),
         Figure(QStringLiteral("ReservoirVolume"), true, false, NumberText::WholeNumber)},
        Others::Refused, Qt::CaseInsensitive);
    return table;
}

const RecordMembers& RecordMembers::MedicationCombination()
{
    // The table's columns, in their order: each is loaded into the window,
    // but the date and the identifier, which nothing reads.
    static const RecordMembers table = [] {
        QList<Member> members;
        for (const auto& [name, declared] : DatabaseSchema::MedicationCombinationColumns()) {
            if (name == u"DateTime" || name == u"MedicationCombinationID") {
                members.append({name, Type::Carried, false});
            } else if (name == u"Name") {
                members.append({name, Type::Name});
            } else if (name.startsWith(u"DrugInfo") || name == u"Info") {
                members.append({name, Type::Text});
            } else if (declared == u"double") {
                // Rows without a drug carry zeros, or nothing.
                members.append(Figure(name, true, true, NumberText::FourDecimals));
            } else {
                // A row's drug: empty or "<Select Drug>" for none; one named
                // as New names its drug would be added to the library and
                // taken out of it at the next start.
                members.append({name, Type::Name, true, true, {}, {NewRecordName::Drug()}});
            }
        }
        // Members that are no column are carried along and ignored.
        return RecordMembers(QStringLiteral("Medication Combination"), members, Others::Carried, Qt::CaseInsensitive,
                             CombinationTogether);
    }();
    return table;
}

const RecordMembers* RecordMembers::ForKind(const QString& kind)
{
    for (const RecordMembers* table : {&Drug(), &Pump(), &MedicationCombination()}) {
        if (table->Kind().compare(kind, Qt::CaseInsensitive) == 0) return table;
    }
    return nullptr;
}

QString RecordMembers::StoredName(const QString& name)
{
    // Characters that draw nothing (a zero-width space, a soft hyphen, a
    // direction mark) would make two names that read alike two names.
    QString drawn;
    drawn.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Format) drawn.append(c);
    }
    // An accent written as a letter and a mark is the same name as the
    // letter that carries it: stored composed.
    return drawn.simplified().normalized(QString::NormalizationForm_C);
}

bool RecordMembers::IsNumberText(QStringView text)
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

qsizetype RecordMembers::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < members_.size(); ++i) {
        if (members_.at(i).Name.compare(name, nameMatch_) == 0) return i;
    }
    return -1;
}

QString RecordMembers::ValueRefusal(const Member& member, const QVariant& value, QVariant& kept) const
{
    const QString& name = member.Name;
    kept = QVariant();
    switch (member.ValueType) {
    case Type::Unread:
        return {};
    case Type::Carried:
        kept = CarriedValue(value);
        return {};
    case Type::Object:
        if (!JSONValue::IsObject(value)) return name + QStringLiteral(" is not an object.");
        kept = value;
        return {};
    default:
        break;
    }

    const bool empty = IsEmpty(value)
                       || (member.ValueType == Type::Name && IsText(value) && StoredName(value.toString()).isEmpty());
    if (empty) {
        if (!member.MayBeEmpty) return name + QStringLiteral(" is empty.");
        // A name left blank is kept as the empty text it stands for.
        if (IsText(value)) kept = member.ValueType == Type::Text ? value : QVariant(QString());
        return {};
    }

    switch (member.ValueType) {
    case Type::Text: {
        // A number or a boolean as its text; a list or an object has no
        // meaning for a column, and its JSON text is no one's text.
        const bool finiteNumber = IsJSONNumber(value) && std::isfinite(value.toDouble());
        if (!IsText(value) && !finiteNumber && value.typeId() != QMetaType::Bool)
            return name + QStringLiteral(" is not a text.");
        kept = JSONValue::Text(value);
        break;
    }
    case Type::Name: {
        // A number would be kept as its shortest text ("1.50" as "1.5"):
        // another name than the one written.
        if (!IsText(value)) return name + QStringLiteral(" is not a text.");
        const QString stored = StoredName(value.toString());
        if (member.Reserved.contains(stored, Qt::CaseInsensitive)) return name + QStringLiteral(" may not be ") + stored + u'.';
        kept = stored;
        break;
    }
    case Type::Number: {
        const std::optional<double> number = NumberIn(value);
        if (!number) return name + QStringLiteral(" is not a number.");
        if (QString refusal = RangeRefusal(name, *number, member.Pattern); !refusal.isEmpty()) return refusal;
        // 40.5 ml would be shown, and worked with, as 41.
        if (!member.Pattern.contains(u'.') && std::floor(*number) != *number)
            return name + QStringLiteral(" is not a whole number.");
        kept = *number;
        return {};
    }
    case Type::Flag: {
        const std::optional<double> flag = FlagIn(value);
        if (!flag) return name + QStringLiteral(" is neither true nor false.");
        kept = *flag;
        return {};
    }
    default:
        return {};
    }
    if (kept.toString().size() > LongestText)
        return QStringLiteral("%1 is longer than %2 characters.").arg(name).arg(LongestText);
    return {};
}

RecordMembers::Reading RecordMembers::Read(const RecordDictionary& object) const
{
    Reading reading;
    // Where each of the table's members stands in the object.
    QList<qsizetype> at(members_.size(), -1);
    for (qsizetype i = 0; i < object.Count(); ++i) {
        const QString& key = object.KeyAt(i);
        const qsizetype member = IndexOf(key);
        if (member < 0) {
            if (others_ != Others::Refused) continue;
            reading.refusal = QStringLiteral("%1 is not a member of a %2 record.").arg(key, kind_.toLower());
            return reading;
        }
        // "Name" and "name" are one column: which would be meant?
        if (at[member] >= 0) {
            reading.refusal = members_.at(member).Name + QStringLiteral(" is given twice.");
            return reading;
        }
        at[member] = i;
    }

    QList<QVariant> kept(object.Count());
    for (qsizetype member = 0; member < members_.size(); ++member) {
        const Member& m = members_.at(member);
        if (at[member] < 0) {
            if (m.Required) {
                reading.refusal = m.Name + QStringLiteral(" is missing.");
                return reading;
            }
            continue;
        }
        reading.refusal = ValueRefusal(m, object.ValueAt(at[member]), kept[at[member]]);
        if (!reading.Taken()) return reading;
    }

    // In the object's order, under the table's spelling; members the table
    // lacks are carried along as the envelope's rule makes them.
    QList<QString> keys;
    QList<QVariant> values;
    QList<qsizetype> memberAt(object.Count(), -1);
    for (qsizetype member = 0; member < members_.size(); ++member) {
        if (at[member] >= 0) memberAt[at[member]] = member;
    }
    for (qsizetype i = 0; i < object.Count(); ++i) {
        const qsizetype member = memberAt[i];
        if (member >= 0 ? members_.at(member).ValueType == Type::Unread : others_ == Others::Ignored) continue;
        keys.append(member >= 0 ? members_.at(member).Name : object.KeyAt(i));
        values.append(member >= 0 ? kept.at(i) : CarriedValue(object.ValueAt(i)));
    }
    reading.record = RecordDictionary::FromMembers(std::move(keys), std::move(values), Qt::CaseInsensitive);
    if (together_) reading.refusal = together_(reading.record);
    if (!reading.Taken()) reading.record.Clear();
    return reading;
}
