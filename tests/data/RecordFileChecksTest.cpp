#include "app/App.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugHelperClass.h"
#include "data/ExportEnvelope.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "data/RecordMembers.h"
#include "support/QtPrinters.h"
#include "support/NoReadPermission.h"
#include "support/NotOrdinaryFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const QString Imported = QStringLiteral("Success. File imported properly.");
const QString ImportFailed = QStringLiteral("Error. File failed to import properly.");

// Record files are checked before anything is read from them or changes:
// their size, the numbers their members hold, and the limits of the drugs
// they bring. A refused file leaves the database byte for byte as it was.
class RecordFileChecksTest : public CalculatorFixture {
protected:
    using Kind = RecordKind;

    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // A combination on screen, so the window has something to lose.
        Choose(0, QStringLiteral("Morphine"));
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Choose(1, QStringLiteral("Clonidine"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("0.15"));
    }

    static QByteArray Fixture(Kind kind)
    {
        const char* name = kind == Kind::Drug   ? "Ziconotide (Drug).json"
                           : kind == Kind::Pump ? "SynchroMed II 40 ml (Pump).json"
                                                : "Standard (Medication Combination).json";
        return ReadFile(QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/") + QLatin1String(name));
    }
    // The fixture with its members' texts replaced, as a user's editor would.
    static QByteArray Edited(Kind kind, const QList<std::pair<QByteArray, QByteArray>>& edits)
    {
        QByteArray bytes = Fixture(kind);
        for (const auto& [from, to] : edits) {
            EXPECT_TRUE(bytes.contains(from)) << from.constData();
            bytes.replace(from, to);
        }
        return bytes;
    }

    // Where ImportBytes writes its file.
    QString RecordPath() const { return folder.filePath(QStringLiteral("record.json")); }
    QString ImportBytes(Kind kind, const QByteArray& bytes)
    {
        return ImportRecordBytes(kind, RecordPath(), kind == Kind::Drug ? UnderANameOfItsOwn(bytes) : bytes);
    }

    QByteArray DatabaseBytes() { return ReadFile(app().DatabaseHelper()->DatabaseFilePath()); }
    // What the window shows, with the rows of its popups.
    QStringList WindowState()
    {
        QStringList state = Screen();
        for (int item = 0; item < w->DrugPopupMenu(0)->count(); ++item) state << w->DrugPopupMenu(0)->itemText(item);
        for (int item = 0; item < w->PumpPopupMenu()->count(); ++item) state << w->PumpPopupMenu()->itemText(item);
        state << w->PumpPopupMenu()->Text() << w->CurrentPumpID;
        return state;
    }
    // Imports the bytes and expects a refusal that changed nothing and says
    // why on its second line.
    void ExpectRefused(Kind kind, const QByteArray& bytes, const QString& reason)
    {
        const QByteArray database = DatabaseBytes();
        const QStringList window = WindowState();
        EXPECT_EQ(ImportBytes(kind, bytes), ImportFailed + u'\n' + reason);
        EXPECT_TRUE(DatabaseBytes() == database) << "the database file is byte for byte as it was";
        EXPECT_EQ(WindowState(), window);
    }

    QTemporaryDir folder;
};

// Limits the calculator cannot work with: a starting dose above the maximum
// dose, a maximum dose or maximum concentration of 0.
TEST_F(RecordFileChecksTest, ADrugFileWithLimitsTheCalculatorCannotUseIsRefused)
{
    struct Refused {
        QList<std::pair<QByteArray, QByteArray>> edits;
        const char* reason;
    };
    const QList<Refused> refused = {
        {{{"\"MaximumDose\":0.0192", "\"MaximumDose\":1"}, {"\"StartingDose\":0.0024", "\"StartingDose\":5"}},
         "StartingDose is above MaximumDose."},
        {{{"\"MaximumConcentration\":0.1", "\"MaximumConcentration\":0"}}, "MaximumConcentration must be above 0."},
        {{{"\"MaximumDose\":0.0192", "\"MaximumDose\":0"}}, "MaximumDose must be above 0."},
        {{{"\"MaximumDose\":0.0192", "\"MaximumDose\":\"0.0\""}}, "MaximumDose must be above 0."},
        {{{"\"StartingDose\":0.0024", "\"StartingDose\":0.0193"}}, "StartingDose is above MaximumDose."},
        {{{"\"MaximumDose\":0.0192,", ""}}, "MaximumDose is missing."},
        {{{"\"MaximumConcentration\":0.1,", "\"MaximumConcentration\":null,"}}, "MaximumConcentration must be above 0."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE((r.edits.last().first + " becomes " + r.edits.last().second).constData());
        ExpectRefused(Kind::Drug, Edited(Kind::Drug, r.edits), QString::fromLatin1(r.reason));
    }

    // A commercial strength above the maximum concentration is diluted, and
    // the maximum dose may be the dose to start with.
    const int drugs = app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs"));
    EXPECT_EQ(ImportBytes(Kind::Drug, Edited(Kind::Drug, {{"\"CommerciallyAvailable\":0.1", "\"CommerciallyAvailable\":5"},
                                                         {"\"StartingDose\":0.0024", "\"StartingDose\":0.0192"}})),
              Imported);
    EXPECT_EQ(app().DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")), drugs + 1);
}

// A combination carries each row's drug limits; the window works with them,
// and a drug missing from the library is added with them.
TEST_F(RecordFileChecksTest, ACombinationFileWhoseNamedDrugsCarrySuchLimitsIsRefused)
{
    struct Refused {
        std::pair<QByteArray, QByteArray> edit;
        const char* reason;
    };
    const QList<Refused> refused = {
        {{"\"DrugStartingDose1\":1.0", "\"DrugStartingDose1\":20.0"}, "DrugStartingDose1 is above DrugMaximumDose1."},
        {{"\"DrugMaximumConcentration2\":2.0", "\"DrugMaximumConcentration2\":0.0"},
         "DrugMaximumConcentration2 must be above 0."},
        {{"\"DrugMaximumDose0\":20.0", "\"DrugMaximumDose0\":0.0"}, "DrugMaximumDose0 must be above 0."},
        // Baclofen is not in the shipped library: it would be added with these.
        {{"\"DrugMaximumDose3\":1.0", "\"DrugMaximumDose3\":0"}, "DrugMaximumDose3 must be above 0."},
        {{"\"DrugMaximumConcentration3\":2.0", "\"DrugMaximumConcentration3\":\"\""},
         "DrugMaximumConcentration3 must be above 0."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.edit.second.constData());
        ExpectRefused(Kind::Combination, Edited(Kind::Combination, {r.edit}), QString::fromLatin1(r.reason));
    }

    // Rows without a drug carry zeros, and a row named by nothing holds none.
    EXPECT_EQ(ImportBytes(Kind::Combination,
                          Edited(Kind::Combination, {{"\"Drug3\":\"Baclofen\"", "\"Drug3\":\"\""},
                                                     {"\"DrugMaximumDose3\":1.0", "\"DrugMaximumDose3\":0"}})),
              Imported);
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Bupivacaine");
    EXPECT_FALSE(w->RowHasDrug(3));
    EXPECT_EQ(ImportBytes(Kind::Combination, Fixture(Kind::Combination)), Imported);
    EXPECT_EQ(w->DrugPopupMenu(3)->Text(), u"Baclofen");
}

// A limit the file lacks is said to be missing, never taken for a 0 that
// must be above 0: each limit of a drug file, and each limit of every row of
// a combination file, left out in turn.
TEST_F(RecordFileChecksTest, AFileLackingADrugLimitSaysThatLimitIsMissing)
{
    struct Case {
        Kind kind;
        QString member;
    };
    QList<Case> cases;
    for (const char* limit : {"MaximumDose", "MaximumConcentration", "StartingDose"})
        cases.append({Kind::Drug, QString::fromLatin1(limit)});
    for (int row = 0; row < 8; ++row) {
        for (const char* limit : {"DrugMaximumDose", "DrugMaximumConcentration", "DrugStartingDose"})
            cases.append({Kind::Combination, QString::fromLatin1(limit) + QString::number(row)});
    }
    ASSERT_EQ(cases.size(), 27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.toStdString());
        // The member and its value, and the comma after it, taken out.
        const QByteArray fixture = Fixture(c.kind);
        const QByteArray name = '"' + c.member.toLatin1() + "\":";
        const qsizetype start = fixture.indexOf(name);
        ASSERT_GE(start, 0);
        const qsizetype end = fixture.indexOf(',', start);
        ASSERT_GT(end, start);
        QByteArray without = fixture;
        without.remove(start, end + 1 - start);
        ASSERT_FALSE(without.contains(name));
        ExpectRefused(c.kind, without, c.member + QStringLiteral(" is missing."));
    }
}

// A member that holds a number must be a number, or a text that is wholly
// one: "12abc" would be read as 12 and "1,5" as 1.
TEST_F(RecordFileChecksTest, AMemberThatHoldsANumberButIsNoneIsRefused)
{
    struct Member {
        Kind kind;
        QByteArray member;  // "name":value as the fixture has it
    };
    const QList<Member> members = {
        {Kind::Drug, "\"MaximumConcentration\":0.1"},
        {Kind::Drug, "\"CommerciallyAvailable\":0.1"},
        {Kind::Pump, "\"InfusionRate\":0.048"},
        {Kind::Pump, "\"ReservoirVolume\":40"},
        {Kind::Pump, "\"HasPTM\":1"},
        {Kind::Pump, "\"DefaultPump\":1"},
        {Kind::Combination, "\"DrugDose1\":4.0"},
        {Kind::Combination, "\"DrugConcentration0\":25.0"},
        {Kind::Combination, "\"DrugCommerciallyAvailable2\":1.0"},
        {Kind::Combination, "\"DrugDose5\":0.0"},
    };
    const QList<QByteArray> notNumbers = {"\"abc\"", "{\"x\":1}", "[1]", "true", "\"12abc\"", "\"1,5\"", "\" 12.5\"",
                                          "\"INF\""};
    // A flag is a yes or no: a JSON boolean, or 1 or 0 as the program writes
    // it; no other number, and no text.
    const QList<QByteArray> notFlags = {"\"1\"", "\"true\"", "2", "-1", "1e308", "0.5"};
    for (const Member& m : members) {
        const QByteArray name = m.member.left(m.member.indexOf(':') + 1);
        const bool flag = name.contains("HasPTM") || name.contains("DefaultPump");
        QList<QByteArray> values = notNumbers;
        if (flag) {
            values.removeAll("true");
            values += notFlags;
        }
        for (const QByteArray& value : values) {
            SCOPED_TRACE((name + value).constData());
            const QByteArray member = name.mid(1, name.size() - 3);
            const char* what = flag ? " is neither true nor false." : " is not a number.";
            ExpectRefused(m.kind, Edited(m.kind, {{m.member, name + value}}), QString::fromLatin1(member + what));
        }
    }
}

// What files written by this program and earlier ones hold is taken: texts
// that are wholly numbers, empty texts and nulls where no value is needed,
// and booleans, 1 and 0 as flags.
TEST_F(RecordFileChecksTest, NumbersAsTextsNullsAndBooleanFlagsAreTaken)
{
    struct Case {
        Kind kind;
        QList<std::pair<QByteArray, QByteArray>> edits;
    };
    const QList<Case> cases = {
        {Kind::Drug, {{"\"MaximumConcentration\":0.1", "\"MaximumConcentration\":\"0.10\""},
                      {"\"StartingDose\":0.0024", "\"StartingDose\":\".0024\""},
                      {"\"CommerciallyAvailable\":0.1", "\"CommerciallyAvailable\":null"}}},
        {Kind::Drug, {{"\"MaximumDose\":0.0192", "\"MaximumDose\":\"1.92e-2\""},
                      {"\"CommerciallyAvailable\":0.1", "\"CommerciallyAvailable\":\"\""}}},
        {Kind::Pump, {{"\"HasPTM\":1", "\"HasPTM\":true"}, {"\"DefaultPump\":1", "\"DefaultPump\":false"},
                      {"\"ReservoirVolume\":40", "\"ReservoirVolume\":\"040\""}}},
        {Kind::Pump, {{"\"HasPTM\":1", "\"HasPTM\":0"}, {"\"DefaultPump\":1", "\"DefaultPump\":null"}}},
        {Kind::Pump, {{"\"HasPTM\":1", "\"HasPTM\":false"}, {"\"DefaultPump\":1", "\"DefaultPump\":0"}}},
        {Kind::Combination, {{"\"DrugDose4\":0.0", "\"DrugDose4\":\"\""},
                             {"\"DrugMaximumDose5\":0.0", "\"DrugMaximumDose5\":null"},
                             {"\"DrugDose1\":4.0", "\"DrugDose1\":\"4.00\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits.first().second.constData());
        EXPECT_EQ(ImportBytes(c.kind, Edited(c.kind, c.edits)), Imported);
    }
    EXPECT_EQ(w->DesiredDoseTextField(1)->value(), 4.0);
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Bupivacaine");
}

// The bytes this process has read from files so far; none where the system
// does not tell.
std::optional<qint64> BytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// A record is a few kilobytes: a larger file is refused unread, whatever it
// holds.
TEST_F(RecordFileChecksTest, AFileLargerThanAnyRecordIsRefusedWithoutBeingRead)
{
    // A valid record file, grown by a member no importer reads.
    const QByteArray head = Fixture(Kind::Drug);
    auto padded = [&](qint64 size) {
        const QByteArray open = "{\"Padding\":\"", close = "\",";
        QByteArray bytes = open + QByteArray(size - head.size() - open.size() - close.size() + 1, 'x') + close;
        bytes += head.mid(1);
        EXPECT_EQ(bytes.size(), size);
        return bytes;
    };

    const QString large = folder.filePath(QStringLiteral("large (Drug).json"));
    WriteFile(large, padded(48 << 20));
    const QByteArray database = DatabaseBytes();
    const QStringList window = WindowState();
    const std::optional<qint64> before = BytesRead();
    EXPECT_EQ(ImportRecord(Kind::Drug, large), ImportFailed + u'\n' + AboutTheFile(large, "is larger than 1 MB."));
    const std::optional<qint64> after = BytesRead();
    EXPECT_TRUE(DatabaseBytes() == database);
    EXPECT_EQ(WindowState(), window);
    // Linux counts every byte the process reads.
    ASSERT_TRUE(before && after) << "/proc/self/io cannot be read";
    EXPECT_LT(*after - *before, ExportEnvelope::LargestFile) << "the file was read";

    ExpectRefused(Kind::Drug, padded(ExportEnvelope::LargestFile + 1), AboutTheFile(RecordPath(), "is larger than 1 MB."));
    // As it is: a drug the library does not hold yet.
    EXPECT_EQ(ImportRecordBytes(Kind::Drug, RecordPath(), padded(ExportEnvelope::LargestFile)), Imported);
}

// A named pipe, a folder, a socket or a device given to an importer is
// refused at once: an open that waited on the pipe for a writer would freeze
// the program for ever. Nothing changes.
TEST_F(RecordFileChecksTest, AnythingButAnOrdinaryFileIsRefusedAtOnce)
{
    const NotOrdinaryFiles others(folder.path());
    for (const Kind kind : {Kind::Drug, Kind::Pump, Kind::Combination}) {
        for (const auto& other : others.All()) {
            SCOPED_TRACE(other.Kind);
            const QByteArray database = DatabaseBytes();
            const QStringList window = WindowState();
            const int released = others.Released();
            EXPECT_EQ(ImportRecord(kind, other.Path), ImportFailed + u'\n' + other.Reason);
            EXPECT_EQ(others.Released(), released) << "refused at once, never waiting on the pipe";
            EXPECT_TRUE(DatabaseBytes() == database) << "the database file is byte for byte as it was";
            EXPECT_EQ(WindowState(), window);
        }
    }
    // A link to an ordinary file is that file.
    const QString link = folder.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json"), link));
    EXPECT_EQ(ImportRecord(Kind::Drug, link), Imported);
}

// A record file that cannot be read is refused by its name, with the
// system's reason: whether its opening is refused (no read permission, a
// loop of links) or its reading (an input/output error). Nothing changes.
TEST_F(RecordFileChecksTest, AFileThatCannotBeReadIsRefusedByItsName)
{
    const QString unreadable = folder.filePath(QStringLiteral("unreadable (Drug).json"));
    WriteFile(unreadable, Fixture(Kind::Drug));
    const QString loop = folder.filePath(QStringLiteral("loop.json"));
    ASSERT_TRUE(QFile::link(loop, loop));
    struct Way {
        const char* name;
        QString path;
        int error;
    };
    // The first page of a process's memory is never mapped: the system opens
    // that file and refuses its first read.
    const Way ways[] = {
        {"no read permission", unreadable, EACCES},
        {"a loop of links", loop, ELOOP},
        {"a read the system refuses", QStringLiteral("/proc/self/mem"), EIO},
    };
    for (const Kind kind : {Kind::Drug, Kind::Pump, Kind::Combination}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            const QByteArray database = DatabaseBytes();
            const QStringList window = WindowState();
            QString status;
            {
                const NoReadPermission refused(unreadable);
                ASSERT_TRUE(refused.Refuses()) << "the file cannot be read";
                status = ImportRecord(kind, way.path);
            }
            EXPECT_EQ(status, ImportFailed + u'\n'
                                  + AboutTheFile(way.path, "could not be read: %1.")
                                        .arg(QString::fromLocal8Bit(std::strerror(way.error))));
            EXPECT_TRUE(DatabaseBytes() == database) << "the database file is byte for byte as it was";
            EXPECT_EQ(WindowState(), window);
        }
    }
    // Readable again, the same file is taken.
    EXPECT_EQ(ImportRecord(Kind::Drug, unreadable), Imported);
}

// Each refusal of a file's envelope says which member and what is wrong.
TEST_F(RecordFileChecksTest, ABrokenEnvelopeSaysWhatIsWrongWithIt)
{
    const QByteArray drug = Fixture(Kind::Drug);
    const QString noObject = AboutTheFile(RecordPath(), "holds no JSON object.");
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(), noObject},
        {"[1,2]", noObject},
        {drug.left(drug.size() - 1), noObject},
        {Edited(Kind::Drug, {{"\"Database Version\":\"1.0.0\",", ""}}), QStringLiteral("Database Version is missing.")},
        {Edited(Kind::Drug, {{"\"Data\":{", "\"Data\":\"x\",\"Was\":{"}}), QStringLiteral("Data is not an object.")},
        // The record's own date, which nothing reads, nesting a number no text holds.
        {Edited(Kind::Drug, {{"\"DateTime\":\"2026-01-02 03:04:05\"", "\"DateTime\":[1e999]"}}),
         AboutTheFile(RecordPath(), "holds a number out of range.")},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        ASSERT_NE(bytes, drug);
        ExpectRefused(Kind::Drug, bytes, reason);
    }
}

TEST_F(RecordFileChecksTest, NumberTexts)
{
    for (const char* yes : {"0", "12.5", "1.50", "012", ".5", "5.", "-5", "+5", "1e3", "1.5E-2"})
        EXPECT_TRUE(RecordMembers::IsNumberText(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", " ", " 12", "12 ", "12abc", "1,5", "abc", ".", "-", "1e", "1e+", "INF", "NAN", "0x10",
                           "1.2.3", "--1"})
        EXPECT_FALSE(RecordMembers::IsNumberText(QString::fromLatin1(no))) << no;
}

}  // namespace
