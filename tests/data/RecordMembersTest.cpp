#include "app/App.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugHelperClass.h"
#include "data/ExportEnvelope.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "data/RecordMembers.h"
#include "base/FieldValue.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "widgets/PopupMenu.h"

#include <QDialog>
#include <QFile>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <optional>

namespace {

const QString Imported = QStringLiteral("Success. File imported properly.");
const QString ImportFailed = QStringLiteral("Error. File failed to import properly.");

QString Refused(const QString& reason)
{
    return ImportFailed + u'\n' + reason;
}

enum class Kind { Envelope, Drug, Pump, Combination };

// What a member is, written out here from the record files' description, not
// read from the program's tables: a member the tables forget, or one they
// hold that nobody meant, fails the comparison before any case runs.
enum class Is { Unread, Carried, Compared, Text, Name, Number, Flag, Object };
struct Intended {
    QString Name;
    Is Type;
    bool Required = true;
    bool MayBeEmpty = true;
    // A number's largest figure, as its refusal says it.
    QString Top = {};
    bool Whole = false;
    QStringList Reserved = {};
    // What the record's other rules say when the member holds no value
    // (a drug limit of 0, dependent drugs without the independent one).
    QString WhenEmpty = {};
    // The status a compared envelope member's texts give, up to "(".
    QString Status = {};
};

QList<Intended> EnvelopeMembers()
{
    auto unread = [](const char* name) { return Intended{QString::fromLatin1(name), Is::Unread}; };
    return {
        unread("Date Time"),
        {QStringLiteral("Application"), Is::Compared, true, true, {}, false, {}, {},
         QStringLiteral("Error. File is from another application (")},
        unread("Application Version"),
        unread("Database Version"),
        unread("Function"),
        {QStringLiteral("File Type"), Is::Compared, true, true, {}, false, {}, {}, QStringLiteral("Error. File type is incorrect (")},
        unread("File Format"),
        unread("Name"),
        unread("Info"),
        {QStringLiteral("Data"), Is::Object, true, false},
    };
}

const QString Four = QStringLiteral("9999.9999");

QList<Intended> DrugMembers()
{
    auto limit = [](const char* name, bool aboveZero) {
        const QString member = QString::fromLatin1(name);
        return Intended{member, Is::Number, true, true, Four, false, {}, aboveZero ? member + QStringLiteral(" must be above 0.") : QString()};
    };
    return {
        {QStringLiteral("DateTime"), Is::Carried, false},
        {QStringLiteral("DrugID"), Is::Carried, false},
        {QStringLiteral("Name"), Is::Name, true, false, {}, false, {QStringLiteral("<Select Drug>"), QStringLiteral("<New Drug>")}},
        {QStringLiteral("Info"), Is::Text, false},
        limit("MaximumConcentration", true),
        limit("MaximumDose", true),
        limit("StartingDose", false),
        {QStringLiteral("CommerciallyAvailable"), Is::Number, false, true, Four},
    };
}

QList<Intended> PumpMembers()
{
    QList<Intended> intended = {
        {QStringLiteral("DateTime"), Is::Carried, false},
        {QStringLiteral("PumpID"), Is::Carried, false},
        {QStringLiteral("DefaultPump"), Is::Flag, false},
        {QStringLiteral("Name"), Is::Name, true, false, {}, false, {QStringLiteral("<New Pump>")}},
    };
    for (const char* text : {"Info", "Manufacturer", "Model", "Version", "Lifespan"})
        intended.append({QString::fromLatin1(text), Is::Text, false});
    intended.append({QStringLiteral("HasPTM"), Is::Flag, true, false});
    intended.append({QStringLiteral("InfusionRate"), Is::Number, true, false, Four});
    intended.append({QStringLiteral("ReservoirVolume"), Is::Number, true, false, QStringLiteral("9999"), true});
    return intended;
}

// The fixture's rows 0 to 3 name drugs (Morphine, Bupivacaine, Clonidine,
// Baclofen); 4 to 7 none.
QList<Intended> CombinationMembers()
{
    QList<Intended> intended = {
        {QStringLiteral("DateTime"), Is::Carried, false},
        {QStringLiteral("MedicationCombinationID"), Is::Carried, false},
        {QStringLiteral("Name"), Is::Name},
        {QStringLiteral("Info"), Is::Text},
    };
    for (int row = 0; row < 8; ++row) {
        const QString n = QString::number(row);
        intended.append({QStringLiteral("Drug") + n, Is::Name, true, true, {}, false, {QStringLiteral("<New Drug>")},
                      row == 0 ? QStringLiteral("Drug1 names a drug, but Drug0 names none.") : QString()});
        QStringList figures = {QStringLiteral("DrugDose"), QStringLiteral("DrugMaximumConcentration"),
                               QStringLiteral("DrugMaximumDose"), QStringLiteral("DrugStartingDose"),
                               QStringLiteral("DrugCommerciallyAvailable")};
        if (row == 0) figures.insert(1, QStringLiteral("DrugConcentration"));
        for (const QString& figure : figures) {
            const QString member = figure + n;
            const bool limit = row < 4 && (figure == u"DrugMaximumConcentration" || figure == u"DrugMaximumDose");
            intended.append({member, Is::Number, true, true, Four, false, {},
                          limit ? member + QStringLiteral(" must be above 0.") : QString()});
        }
        intended.append({QStringLiteral("DrugInfo") + n, Is::Text});
    }
    return intended;
}

// One value tried in a member, as the JSON text it is written with.
enum class Shape {
    Missing, Null, Empty, Blank, Bool, Number, Text, List, Object, Below, Above, Fraction, Infinite, Long, Reserved,
    // A text that is wholly a number ("0").
    ZeroText,
    // A text a reader might take for a number that is none ("NaN", "1e999").
    NotANumberText,
    // A number far beyond any field, but finite.
    Huge,
    // A text with quotes and a line end in it.
    Quoted,
    // A flag's yes or no as the program writes it, or JSON's own: 0, 1,
    // false (and true, the Bool above).
    YesOrNo,
    // A yes or no written as a text ("1", "true"), which the program never
    // writes in a flag.
    YesOrNoText,
};
struct Trial {
    Shape Form;
    QByteArray Raw;
    // Its text, as a compared member's status shows it.
    QString Shown;
};

QList<Trial> Trials(const Intended& meant)
{
    const QString longText(RecordMembers::LongestText + 1, u'x');
    QList<Trial> trials = {
        {Shape::Missing, {}, {}},
        {Shape::Null, "null", {}},
        {Shape::Empty, "\"\"", {}},
        {Shape::Blank, "\" \\t  \"", QStringLiteral(" \t  ")},
        {Shape::Bool, "true", QStringLiteral("true")},
        {Shape::Number, "5", QStringLiteral("5")},
        {Shape::Text, "\"abc\"", QStringLiteral("abc")},
        {Shape::List, "[1]", {}},
        {Shape::Object, "{\"x\":1}", {}},
        {Shape::Below, "-1", QStringLiteral("-1")},
        {Shape::Above, "10000", QStringLiteral("10000")},
        {Shape::Fraction, "40.5", QStringLiteral("40.5")},
        {Shape::Infinite, "1e999", QStringLiteral("INF")},
        {Shape::Long, '"' + longText.toLatin1() + '"', longText},
        {Shape::ZeroText, "\"0\"", QStringLiteral("0")},
        {Shape::Huge, "1e308", QStringLiteral("1e+308")},
        {Shape::Huge, "123456789012345678901234567890", QStringLiteral("1.2345678901234568e+29")},
        {Shape::Quoted, "\"O'Brien \\\"PF\\\"\\r\\nmix\"", QStringLiteral("O'Brien \"PF\"\r\nmix")},
    };
    for (const char* text : {"NaN", "nan", "INF", "-INF", "Infinity", "1e999", "0x10", "1,5", " 12"})
        trials.append({Shape::NotANumberText, '"' + QByteArray(text) + '"', QString::fromLatin1(text)});
    for (const QString& name : meant.Reserved) trials.append({Shape::Reserved, '"' + name.toUtf8() + '"', name});
    if (meant.Type == Is::Flag) {
        for (const char* yesOrNo : {"false", "0", "1", "1.0", "0.0", "-0", "1e0"})
            trials.append({Shape::YesOrNo, yesOrNo, QString::fromLatin1(yesOrNo)});
        for (const char* number : {"2", "0.5", "-1e-300", "1.0000001"})
            trials.append({Shape::Number, number, QString::fromLatin1(number)});
        for (const char* text : {"1", "true", "false", "True", "yes"})
            trials.append({Shape::YesOrNoText, '"' + QByteArray(text) + '"', QString::fromLatin1(text)});
    }
    return trials;
}

// What an import of the file with the trial in the member says; the right
// type's own value is the fixture's, imported as it is.
std::optional<QString> Expected(const Intended& meant, const Trial& trial)
{
    const QString& name = meant.Name;
    const Shape shape = trial.Form;
    if (shape == Shape::Missing) return meant.Required ? Refused(name + QStringLiteral(" is missing.")) : Imported;
    const bool empty = shape == Shape::Null || shape == Shape::Empty;
    auto none = [&]() -> QString {
        if (!meant.MayBeEmpty) return Refused(name + QStringLiteral(" is empty."));
        return meant.WhenEmpty.isEmpty() ? Imported : Refused(meant.WhenEmpty);
    };
    switch (meant.Type) {
    case Is::Unread:
    case Is::Carried:
        return Imported;
    case Is::Object:
        if (shape == Shape::Object) return Refused(QStringLiteral("x is not a member of a drug record."));
        return Refused(name + QStringLiteral(" is not an object."));
    case Is::Compared:
        // Read as a text, so refused as the text members are; the others are
        // compared, and the status says what was found.
        if (shape == Shape::List || shape == Shape::Object || shape == Shape::Infinite)
            return Refused(name + QStringLiteral(" is not a text."));
        if (shape == Shape::Long) return Refused(name + QStringLiteral(" is longer than 32767 characters."));
        return meant.Status + trial.Shown + QStringLiteral(").");
    case Is::Text:
        if (empty) return none();
        if (shape == Shape::List || shape == Shape::Object || shape == Shape::Infinite)
            return Refused(name + QStringLiteral(" is not a text."));
        if (shape == Shape::Long) return Refused(name + QStringLiteral(" is longer than 32767 characters."));
        if (shape == Shape::Text) return std::nullopt;
        return Imported;
    case Is::Name:
        if (empty || shape == Shape::Blank) return none();
        if (shape == Shape::Long) return Refused(name + QStringLiteral(" is longer than 32767 characters."));
        if (shape == Shape::Reserved) return Refused(name + QStringLiteral(" may not be ") + trial.Shown + u'.');
        // Taken as a name; what a combination's row then names depends on the library.
        if (shape == Shape::Text || shape == Shape::ZeroText || shape == Shape::NotANumberText || shape == Shape::Quoted)
            return std::nullopt;
        return Refused(name + QStringLiteral(" is not a text."));
    case Is::Number:
        if (empty) return none();
        if (shape == Shape::Number) return std::nullopt;
        if (shape == Shape::Below) return Refused(name + QStringLiteral(" is below 0."));
        if (shape == Shape::Above || shape == Shape::Huge) return Refused(name + QStringLiteral(" is above ") + meant.Top + u'.');
        // Read as the number it is: 0, as no value reads.
        if (shape == Shape::ZeroText) return meant.WhenEmpty.isEmpty() ? Imported : Refused(meant.WhenEmpty);
        if (shape == Shape::Fraction) {
            if (meant.Whole) return Refused(name + QStringLiteral(" is not a whole number."));
            return std::nullopt;
        }
        if (shape == Shape::Reserved) return std::nullopt;
        return Refused(name + QStringLiteral(" is not a number."));
    case Is::Flag:
        // True, false, 1 or 0 alone: any other number (5, -1, 40.5, 1e308)
        // and every text is neither.
        if (empty) return none();
        if (shape == Shape::Bool || shape == Shape::YesOrNo) return Imported;
        return Refused(name + QStringLiteral(" is neither true nor false."));
    }
    return std::nullopt;
}

QString RecordsFolder()
{
    return QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/");
}

class RecordMembersTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    static QString FixturePath(Kind kind)
    {
        switch (kind) {
        case Kind::Envelope:
        case Kind::Drug: return RecordsFolder() + QStringLiteral("Ziconotide (Drug).json");
        case Kind::Pump: return RecordsFolder() + QStringLiteral("SynchroMed II 40 ml (Pump).json");
        case Kind::Combination: return RecordsFolder() + QStringLiteral("Standard (Medication Combination).json");
        }
        return {};
    }
    static const RecordMembers& Table(Kind kind)
    {
        switch (kind) {
        case Kind::Envelope: return RecordMembers::Envelope();
        case Kind::Drug: return RecordMembers::Drug();
        case Kind::Pump: return RecordMembers::Pump();
        case Kind::Combination: return RecordMembers::MedicationCombination();
        }
        return RecordMembers::Envelope();
    }
    static QList<Intended> Meant(Kind kind)
    {
        switch (kind) {
        case Kind::Envelope: return EnvelopeMembers();
        case Kind::Drug: return DrugMembers();
        case Kind::Pump: return PumpMembers();
        case Kind::Combination: return CombinationMembers();
        }
        return {};
    }

    // The fixture with the member set to the raw JSON text, or taken out;
    // or, with twin, given a second time under its name in capitals.
    static QByteArray WithMember(Kind kind, const QString& member, const std::optional<QByteArray>& raw,
                                 bool twin = false)
    {
        const QByteArray placeholder = "@@raw@@";
        std::optional<RecordDictionary> envelope = JSONHelperClass().parse(ReadFile(FixturePath(kind)));
        EXPECT_TRUE(envelope);
        if (!envelope) return {};
        auto edit = [&](RecordDictionary& object) {
            EXPECT_TRUE(object.HasKey(member)) << member.toStdString();
            if (twin) object.SetValue(member.toUpper(), object.Value(member));
            else if (raw) object.SetValue(member, QString::fromLatin1(placeholder));
            else object.Remove(member);
        };
        if (kind == Kind::Envelope) {
            edit(*envelope);
        } else {
            RecordDictionary data = envelope->Value(QStringLiteral("Data")).value<RecordDictionary>();
            edit(data);
            envelope->SetValue(QStringLiteral("Data"), JSONValue::FromObject(data));
        }
        QByteArray bytes = JSONHelperClass().serialize(*envelope).toUtf8();
        if (raw) bytes.replace('"' + placeholder + '"', *raw);
        return bytes;
    }

    // An envelope is tried in a drug's file.
    static RecordKind ImportedAs(Kind kind)
    {
        return kind == Kind::Pump          ? RecordKind::Pump
               : kind == Kind::Combination ? RecordKind::Combination
                                           : RecordKind::Drug;
    }
    QString Import(Kind kind, const QString& path) { return ImportRecord(ImportedAs(kind), path); }
    QString ImportBytes(Kind kind, const QByteArray& bytes)
    {
        const RecordKind as = ImportedAs(kind);
        return ImportRecordBytes(as, folder.filePath(QStringLiteral("record.json")),
                                 as == RecordKind::Drug ? UnderANameOfItsOwn(bytes) : bytes);
    }

    // The rows of every table, in the order named.
    QList<int> Counts()
    {
        QList<int> counts;
        for (const char* table : {"Drugs", "Pumps", "MedicationCombinations"})
            counts.append(app().DatabaseHelper()->GetRecordCount(QString::fromLatin1(table)));
        return counts;
    }
    static int TableOf(Kind kind) { return kind == Kind::Pump ? 1 : kind == Kind::Combination ? 2 : 0; }

    // Every member of the kind, from the table and from the list above, with
    // every trial: each is refused with the member's name and nothing
    // stored, or taken (a library kind's row stored, a combination's loaded
    // and nothing stored).
    void EveryMemberEveryTrial(Kind kind)
    {
        const RecordMembers& table = Table(kind);
        const QList<Intended> intended = Meant(kind);
        QStringList tableNames, intendedNames;
        for (const RecordMembers::Member& member : table.Members()) tableNames.append(member.Name);
        for (const Intended& meant : intended) intendedNames.append(meant.Name);
        ASSERT_EQ(tableNames, intendedNames) << "the table and the record files' members";

        // The fixture itself is taken; a combination's brings Baclofen into
        // the library once, so later loads add nothing.
        ASSERT_EQ(ImportBytes(kind, ReadFile(FixturePath(kind))), Imported);
        int cases = 0, refused = 0;
        for (const RecordMembers::Member& member : table.Members()) {
            const Intended& meant = intended.at(intendedNames.indexOf(member.Name));
            for (const Trial& trial : Trials(meant)) {
                const std::optional<QString> expected = Expected(meant, trial);
                if (!expected) continue;
                SCOPED_TRACE((member.Name + QStringLiteral(" = ") + QString::fromUtf8(trial.Raw.left(40))).toStdString());
                const std::optional<QByteArray> raw =
                    trial.Form == Shape::Missing ? std::nullopt : std::optional<QByteArray>(trial.Raw);
                const QList<int> before = Counts();
                const QString status = ImportBytes(kind, WithMember(kind, member.Name, raw));
                // Each refusal's reason names the member it is about.
                EXPECT_EQ(status, *expected);
                QList<int> after = before;
                if (*expected != Imported) ++refused;
                else if (kind != Kind::Combination) ++after[TableOf(kind)];
                EXPECT_EQ(Counts(), after) << "rows of Drugs, Pumps, MedicationCombinations";
                ++cases;
            }
        }
        // Given twice in two spellings: a record's members ignore letter case,
        // so which one is meant is unknown; the envelope's are matched exactly,
        // so the other spelling is no member of it and is passed over.
        for (const Intended& meant : intended) {
            SCOPED_TRACE((meant.Name + QStringLiteral(" and ") + meant.Name.toUpper()).toStdString());
            const QList<int> before = Counts();
            const QString status = ImportBytes(kind, WithMember(kind, meant.Name, std::nullopt, true));
            QList<int> after = before;
            if (kind == Kind::Envelope) {
                EXPECT_EQ(status, Imported);
                ++after[TableOf(kind)];
            } else {
                EXPECT_EQ(status, Refused(meant.Name + QStringLiteral(" is given twice.")));
            }
            EXPECT_EQ(Counts(), after) << "rows of Drugs, Pumps, MedicationCombinations";
        }
        // Each member meets several trials, most of them refused.
        EXPECT_GE(cases, 6 * intended.size());
        EXPECT_GE(refused, intended.size());
    }

    QTemporaryDir folder;
};

TEST_F(RecordMembersTest, EveryEnvelopeMemberMissingNullOfEachWrongTypeOrEmpty)
{
    EveryMemberEveryTrial(Kind::Envelope);
}

TEST_F(RecordMembersTest, EveryDrugMemberMissingNullOfEachWrongTypeOutOfRangeOrEmpty)
{
    EveryMemberEveryTrial(Kind::Drug);
}

TEST_F(RecordMembersTest, EveryPumpMemberMissingNullOfEachWrongTypeOutOfRangeOrEmpty)
{
    EveryMemberEveryTrial(Kind::Pump);
}

TEST_F(RecordMembersTest, EveryCombinationMemberMissingNullOfEachWrongTypeOutOfRangeOrEmpty)
{
    EveryMemberEveryTrial(Kind::Combination);
}

// A record's members are its table's columns, so a column added to the
// database without its member (or the other way round) is found here.
TEST_F(RecordMembersTest, EachKindsMembersAreItsTablesColumns)
{
    const std::pair<const char*, const RecordMembers*> kinds[] = {
        {"Drugs", &RecordMembers::Drug()},
        {"Pumps", &RecordMembers::Pump()},
        {"MedicationCombinations", &RecordMembers::MedicationCombination()},
    };
    for (const auto& [table, members] : kinds) {
        SCOPED_TRACE(table);
        const auto rows = app().DatabaseHelper()->SQLSelect(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
        ASSERT_TRUE(rows);
        QStringList columns, names;
        for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
            const QString column = FieldValue::Text(rows->Field(QStringLiteral("name")));
            const QString declared = FieldValue::Text(rows->Field(QStringLiteral("type"))).toLower();
            columns.append(column);
            const auto member = std::find_if(members->Members().cbegin(), members->Members().cend(),
                                             [&](const RecordMembers::Member& m) { return m.Name == column; });
            ASSERT_NE(member, members->Members().cend()) << column.toStdString();
            using T = RecordMembers::Type;
            // What the column holds is what the member is read as.
            if (member->ValueType == T::Text || member->ValueType == T::Name) { EXPECT_EQ(declared, u"varchar") << column.toStdString(); }
            if (member->ValueType == T::Number) { EXPECT_TRUE(declared == u"double" || declared == u"integer") << column.toStdString(); }
            if (member->ValueType == T::Flag) { EXPECT_EQ(declared, u"boolean") << column.toStdString(); }
        }
        for (const RecordMembers::Member& member : members->Members()) names.append(member.Name);
        EXPECT_EQ(names, columns);
    }
    EXPECT_EQ(RecordMembers::ForKind(QStringLiteral("drug")), &RecordMembers::Drug());
    EXPECT_EQ(RecordMembers::ForKind(QStringLiteral("Medication Combination")), &RecordMembers::MedicationCombination());
    EXPECT_EQ(RecordMembers::ForKind(QStringLiteral("Colour")), nullptr);
    EXPECT_THROW(ExportEnvelope::FromBytes(ReadFile(FixturePath(Kind::Drug)), QStringLiteral("Colour")), std::invalid_argument)
        << "a kind without a table is read by nobody";
}

// A record's members are its columns, whose names ignore letter case: a
// member is found so, and kept under its column's spelling, but one given
// twice in two spellings is refused, since which one is meant is unknown.
TEST_F(RecordMembersTest, AMemberIsFoundIgnoringLetterCaseButNeverGivenTwice)
{
    QByteArray bytes = ReadFile(FixturePath(Kind::Drug));
    bytes.replace("\"MaximumDose\":0.0192", "\"maximumDOSE\":0.0192");
    const ExportEnvelope::ReadResult read = ExportEnvelope::FromBytes(bytes, QStringLiteral("Drug"));
    ASSERT_TRUE(read.Passed());
    EXPECT_TRUE(read.record.Keys().contains(QStringLiteral("MaximumDose")));
    EXPECT_EQ(read.record.Value(QStringLiteral("MaximumDose")), QVariant(0.0192));

    bytes.replace("\"maximumDOSE\":0.0192", "\"maximumDOSE\":0.0192,\"MaximumDose\":5");
    const QList<int> before = Counts();
    EXPECT_EQ(ImportBytes(Kind::Drug, bytes), Refused(QStringLiteral("MaximumDose is given twice.")));
    EXPECT_EQ(Counts(), before);
}

// A text in UTF-16 or UTF-32, with its byte-order mark or without, is told as
// such; 8-bit text is still read (UTF-8, else Mac OS Roman).
TEST_F(RecordMembersTest, AFileInUTF16OrUTF32IsToldAsAnEncodingTheProgramDoesNotRead)
{
    struct Encoding {
        const char* name;
        QStringConverter::Encoding encoding;
    };
    const Encoding encodings[] = {
        {"UTF-16LE", QStringConverter::Utf16LE},
        {"UTF-16BE", QStringConverter::Utf16BE},
        {"UTF-32LE", QStringConverter::Utf32LE},
        {"UTF-32BE", QStringConverter::Utf32BE},
    };
    for (const Kind kind : {Kind::Drug, Kind::Pump, Kind::Combination}) {
        const QString text = QString::fromUtf8(ReadFile(FixturePath(kind)));
        for (const Encoding& e : encodings) {
            for (const bool mark : {true, false}) {
                SCOPED_TRACE(std::string(e.name) + (mark ? " with its mark" : " without a mark"));
                QStringEncoder encoder(e.encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
                const QByteArray bytes = encoder.encode(text);
                ASSERT_EQ(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)),
                          mark);
                EXPECT_EQ(ExportEnvelope::WideEncoding(bytes), QString::fromLatin1(e.name));
                const QList<int> before = Counts();
                EXPECT_EQ(ImportBytes(kind, bytes),
                          Refused(AboutTheFile(folder.filePath(QStringLiteral("record.json")),
                                               "is written in %1, a text encoding the program does not read.")
                                      .arg(QLatin1String(e.name))));
                EXPECT_EQ(Counts(), before);
            }
        }
    }
    EXPECT_EQ(ExportEnvelope::WideEncoding(ReadFile(FixturePath(Kind::Drug))), QString());
    EXPECT_EQ(ExportEnvelope::WideEncoding("\xEF\xBB\xBF{}"), QString());
    EXPECT_EQ(ExportEnvelope::WideEncoding(""), QString());
    EXPECT_EQ(ImportBytes(Kind::Drug, "\xEF\xBB\xBF" + ReadFile(FixturePath(Kind::Drug))), Imported);
    // The shipped Hydromorphone goes first: the library takes no name it holds.
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Hydromorphone'"));
    EXPECT_EQ(Import(Kind::Drug, RecordsFolder() + QStringLiteral("Hydromorphone MacRoman (Drug).json")), Imported);
    EXPECT_EQ(FieldValue::Text(app().DatabaseHelper()->SQLSelect(
                  QStringLiteral("SELECT Info from Drugs WHERE Name = 'Hydromorphone' ORDER BY rowid DESC"))->IdxField(1)),
              u"Opioïde puissant, 10 µg");
}

// The file chooser answers with a file that is deleted before it is read.
class DeletingChooser : public FakeFileChooser {
public:
    QString OpenFile(const FileTypes::FileType& type) override
    {
        const QString path = FakeFileChooser::OpenFile(type);
        if (!path.isEmpty()) QFile::remove(path);
        return path;
    }
};

TEST_F(RecordMembersTest, AFileGoneBetweenTheChoiceAndTheReadIsTold)
{
    auto chooser = std::make_unique<DeletingChooser>();
    DeletingChooser* deleting = chooser.get();
    app().SetFileChooser(std::move(chooser));
    files = deleting;
    for (const Kind kind : {Kind::Drug, Kind::Pump, Kind::Combination}) {
        SCOPED_TRACE(int(kind));
        const QString path = folder.filePath(QStringLiteral("chosen.json"));
        WriteFile(path, ReadFile(FixturePath(kind)));
        const QList<int> before = Counts();
        const QStringList window = WholeWindow();
        EXPECT_EQ(Import(kind, path), Refused(AboutTheFile(path, "is no longer there.")));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(WholeWindow(), window);
        // A cancel is still nothing at all.
        EXPECT_EQ(Import(kind, QString()), QString());
    }
    // A link whose file is gone says what the read found.
    auto plain = std::make_unique<FakeFileChooser>();
    files = plain.get();
    app().SetFileChooser(std::move(plain));
    const QString link = folder.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nowhere.json")), link));
    files->Then(link);
    EXPECT_EQ(app().DrugHelper()->ImportDrug(*w),
              Refused(AboutTheFile(link, "is a link to \"%1\", which is not there.").arg(folder.filePath(QStringLiteral("nowhere.json")))));
}

// Names come in stored as every name is: blanks trimmed, inner runs made one
// (a tab, a no-break space and a line end are blanks too); letter case stays.
// Whatever blanks and characters that draw nothing a name is given, around
// its words or inside them, it is stored as the name it reads as: two names a
// list would show alike are never two names.
TEST(StoredNameTest, ANameIsStoredAsItReadsWhateverBlanksAndInvisibleCharactersItHolds)
{
    const QStringList readable = {QStringLiteral("Baclofen intrathecal 500 mcg/ml"),
                                  QStringLiteral("Hydromorphone hydrochloride (compounded) 100 mg/ml"),
                                  QStringLiteral("Clonidine HCl 1000 micrograms/ml"),
                                  QStringLiteral("Morphine sulfate 10 mg/ml \u00e9\U0001F48A")};
    // Blanks, and characters that draw nothing: a zero-width space and
    // joiners, a soft hyphen, direction marks, a word joiner, a byte-order mark.
    const QList<QChar> blanks = {u' ', u'\t', u'\n', u'\r', QChar(0x00A0), QChar(0x2009), QChar(0x3000)};
    const QList<QChar> invisible = {QChar(0x200B), QChar(0x200C), QChar(0x200D), QChar(0x00AD),
                                    QChar(0x200E), QChar(0x200F), QChar(0x2060), QChar(0xFEFF)};
    QRandomGenerator random(20261213);
    int cases = 0;
    for (const QString& name : readable) {
        ASSERT_EQ(RecordMembers::StoredName(name), name) << "a readable name is kept as it is";
        for (int round = 0; round < 500; ++round) {
            QString given;
            for (qsizetype at = 0; at <= name.size(); ++at) {
                // Between two halves of a character nothing is put.
                const bool inside = at > 0 && at < name.size() && name[at].isLowSurrogate();
                if (!inside && random.bounded(4) == 0) given += invisible[random.bounded(int(invisible.size()))];
                const bool betweenWords = at == 0 || at == name.size() || name[at] == u' ' || name[at - 1] == u' ';
                if (!inside && betweenWords && random.bounded(3) == 0) {
                    for (int n = 1 + random.bounded(3); n > 0; --n) given += blanks[random.bounded(int(blanks.size()))];
                }
                if (at < name.size()) given += name[at];
            }
            ASSERT_EQ(RecordMembers::StoredName(given), name) << given.toStdString();
            ++cases;
        }
    }
    EXPECT_EQ(cases, 2000);
    // Letter case and every character that draws stay.
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral("baclofen 500-1000 mcg")), u"baclofen 500-1000 mcg");
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral("\u200B\u00AD")), u"");
}

TEST_F(RecordMembersTest, ImportedNamesAreStoredTrimmedWithInnerRunsMadeOne)
{
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral(" \tMorphine \u00A0 sulfate\n")), u"Morphine sulfate");
    EXPECT_EQ(RecordMembers::StoredName(QStringLiteral("morphine")), u"morphine");
    DatabaseHelperClass& db = *app().DatabaseHelper();
    // Letter case counts, as GLOB counts it.
    auto namesLike = [&](const QString& table, const QString& pattern) {
        QStringList names;
        const auto rows = db.SQLSelect(QStringLiteral("SELECT Name from %1 WHERE Name GLOB ? ORDER BY rowid").arg(table),
                                       {pattern});
        for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) names.append(FieldValue::Text(rows->IdxField(1)));
        return names;
    };

    // Each as the file writes it: stored trimmed, inner runs made one, and
    // so taken only where the library holds no drug of that name.
    const auto heldAlready = [](const char* name) {
        return ImportFailed + QStringLiteral("\nThe drug library already holds a drug named \"%1\".  Please give this "
                                             "drug another name.")
                                  .arg(QString::fromUtf8(name));
    };
    const struct {
        QByteArray raw;
        QString status;
    } imports[] = {
        {"\"Morphine \"", heldAlready("Morphine")},
        {"\"Morphine  sulfate\"", Imported},
        {"\"Morphine\\tsulfate\"", heldAlready("Morphine sulfate")},
        {"\"   Morphine sulfate\"", heldAlready("Morphine sulfate")},
        {"\"Morphine\\r\\n sulfate\"", heldAlready("Morphine sulfate")},
        {"\"Morphine \\\"PF\\\" 'A'\"", Imported},
    };
    for (const auto& each : imports) {
        SCOPED_TRACE(each.raw.constData());
        EXPECT_EQ(ImportBytes(Kind::Drug, WithMember(Kind::Drug, QStringLiteral("Name"), each.raw)), each.status);
    }
    // Never a name twice, nor one that differs only by its blanks.
    EXPECT_EQ(namesLike(QStringLiteral("Drugs"), QStringLiteral("*Morphine*")),
              QStringList({QStringLiteral("Morphine"), QStringLiteral("Morphine sulfate"),
                           QStringLiteral("Morphine \"PF\" 'A'")}));

    EXPECT_EQ(ImportBytes(Kind::Pump, WithMember(Kind::Pump, QStringLiteral("Name"), "\" SynchroMed  II\\t40 ml \"")),
              Imported);
    EXPECT_EQ(namesLike(QStringLiteral("Pumps"), QStringLiteral("*40 ml*")), QStringList({QStringLiteral("SynchroMed II 40 ml")}));
    EXPECT_EQ(w->CurrentPumpDictionary ? FieldValue::Text(w->CurrentPumpDictionary->Value(QStringLiteral("Name"))) : QString(),
              u"SynchroMed II 40 ml");

    // A combination's rows find the library's drugs by their stored names,
    // and one it adds is stored so.
    QByteArray combination = ReadFile(FixturePath(Kind::Combination));
    combination.replace("\"Drug1\":\"Bupivacaine\"", "\"Drug1\":\"Bupivacaine \"");
    combination.replace("\"Drug3\":\"Baclofen\"", "\"Drug3\":\"\\tBaclofen  \"");
    combination.replace("\"Name\":\"Standard\",\"Info\":\"Morphine", "\"Name\":\"  Standard   plan \",\"Info\":\"Morphine");
    const QList<int> before = Counts();
    EXPECT_EQ(ImportBytes(Kind::Combination, combination), Imported);
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Bupivacaine");
    EXPECT_EQ(w->DrugPopupMenu(3)->Text(), u"Baclofen");
    EXPECT_EQ(namesLike(QStringLiteral("Drugs"), QStringLiteral("*Baclofen*")), QStringList{QStringLiteral("Baclofen")});
    EXPECT_EQ(namesLike(QStringLiteral("Drugs"), QStringLiteral("*Bupivacaine*")), QStringList{QStringLiteral("Bupivacaine")});
    EXPECT_EQ(Counts(), QList<int>({before[0] + 1, before[1], before[2]})) << "Baclofen alone was added";
    EXPECT_EQ(w->CombinationName(), u"Standard plan");

    // Saved under a name the sheet was given with blanks, it is stored without them.
    responder->Then([](QDialog& sheet) {
        sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(QStringLiteral(" Plan\t\tB "));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombinationAs(*w, false),
              QStringLiteral("Success. Medication combination saved"));
    EXPECT_EQ(namesLike(QStringLiteral("MedicationCombinations"), QStringLiteral("*")), QStringList{QStringLiteral("Plan B")});
    EXPECT_EQ(w->CombinationName(), u"Plan B");
    // And Save keeps it so when the name field is given blanks.
    w->CurrentMedicationCombinationNameField()->setText(QStringLiteral("Plan  C "));
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. medication combination saved"));
    EXPECT_EQ(namesLike(QStringLiteral("MedicationCombinations"), QStringLiteral("*")), QStringList{QStringLiteral("Plan C")});
    EXPECT_TRUE(responder->AllAnswered());
}

}  // namespace
