/*
 * Checks how a record is wrapped in a JSON envelope, written to a file and read back. Writing puts
 * the record under Data, beside members that say which application and file type it belongs to.
 * Reading decodes the bytes, parses them, and checks the envelope and then the record's own
 * members. Its outcome has two forms: a sound file of the wrong application or type gives a status
 * text, while a broken or incomplete one throws RecordFileError. The tests start from sample files
 * and mostly alter one member at a time, so a result can be put down to that member.
 */
#include "app/App.h"
#include "data/ExportEnvelope.h"
#include "base/FileTypes.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "base/RecordFileError.h"
#include "base/UnsupportedFormatException.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The build defines the folder as a string literal, which the compiler joins with "/records". A
// macro holding anything else would not compile here.
QString RecordsFolder()
{
    return QStringLiteral(TAVRIN_TEST_DATA_DIR "/records");
}

QString Fixture(const char* name)
{
    return QDir(RecordsFolder()).filePath(QString::fromUtf8(name));
}

// Opened without text mode, so line ends stay as they are and results can be compared byte for
// byte. If the file cannot be opened, the failure is recorded but the test goes on with an empty
// array.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Holds nine members only: enough for the writer, which needs Name and Info, but refused by the
// reader, which wants the whole combination.
RecordDictionary MedicationCombination()
{
    RecordDictionary record;
    record.SetValue(QStringLiteral("DateTime"), QStringLiteral("2024-02-01 08:00:00"));
    record.SetValue(QStringLiteral("MedicationCombinationID"), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    record.SetValue(QStringLiteral("Name"), QStringLiteral("Morphine/Bupi \"low\""));
    record.SetValue(QStringLiteral("Info"), QStringLiteral("Ärzte – start"));
    record.SetValue(QStringLiteral("Drug0"), QStringLiteral("Morphine"));
    record.SetValue(QStringLiteral("DrugDose0"), 10.0);
    record.SetValue(QStringLiteral("DrugConcentration0"), 2.5);
    // So small that the writer is expected to give 0.0 for it.
    record.SetValue(QStringLiteral("DrugDose1"), 4e-16);
    record.SetValue(QStringLiteral("DrugDose2"), -0.25);
    return record;
}

// A record file's text with one member changed, added or removed.
QByteArray Edited(const QByteArray& original, const QString& member, const QVariant& value, bool remove = false)
{
    // The text is parsed, changed and serialised again, so the original must be a readable object.
    // When removing, the value is ignored and callers pass an empty one.
    auto envelope = JSONHelperClass().parse(original);
    EXPECT_TRUE(envelope);
    if (remove) envelope->Remove(member);
    else envelope->SetValue(member, value);
    return JSONHelperClass().serialize(*envelope).toUtf8();
}

class ExportEnvelopeTest : public AppFixture {};

TEST_F(ExportEnvelopeTest, ExportToStringWritesTheEnvelopeCompact)
{
    // The expected Date Time is the application's own time, not the record's DateTime of
    // 2024-02-01. The text matches only while the fixture keeps that clock at 2024-02-03 09:05:07.
    const QString text = app().ExportToString(MedicationCombination(), QStringLiteral("Medication Combination"));
    EXPECT_TRUE(text.startsWith(
        u"{\"Date Time\":\"2024-02-03 09:05:07\",\"Application\":\"Tavrin\",\"Application Version\":\"1.0.0\","
        "\"Database Version\":\"1.0.0\",\"Function\":\"Export\",\"File Type\":\"Medication Combination\","
        "\"File Format\":\"JSON\",\"Name\":\"Morphine\\/Bupi \\\"low\\\"\",\"Info\":\"Ärzte – start\",\"Data\":{"))
        << text.toStdString();
    // Whole numbers keep one decimal, so 10 is written as 10.0, and 4e-16 comes out as 0.0. The
    // closing brace after -0.25 shows that the members keep the order in which they were set.
    EXPECT_TRUE(text.contains(u"\"DrugDose0\":10.0,\"DrugConcentration0\":2.5,\"DrugDose1\":0.0,\"DrugDose2\":-0.25}"));
    EXPECT_TRUE(text.endsWith(u"}}"));
    // No blank or line break outside the string values.
    QString outside = text;
    // Removes each quoted string, leaving only the structure and the numbers. A backslash is taken
    // together with the character after it, so the \" inside the name does not end the match
    // early.
    outside.remove(QRegularExpression(QStringLiteral(R"("(\\.|[^"\\])*")")));
    EXPECT_FALSE(outside.contains(u' ') || outside.contains(u'\n') || outside.contains(u'\t')) << outside.toStdString();

    // The writer writes what it is given; the reader takes only a whole
    // combination, and says which member this one lacks first.
    try {
        ExportEnvelope::FromBytes(text.toUtf8(), QStringLiteral("medication combination"));
        ADD_FAILURE() << "a combination of nine members was read";
    } catch (const RecordFileError& error) {
        EXPECT_EQ(error.Reason(), u"DrugMaximumConcentration0 is missing.");
    }
}

TEST_F(ExportEnvelopeTest, ARecordNeedsNameAndInfoAndJSONValues)
{
    // The envelope repeats Name and Info outside Data, so a record without one of them cannot be
    // written.
    RecordDictionary noInfo = MedicationCombination();
    noInfo.Remove(QStringLiteral("Info"));
    EXPECT_THROW(app().ExportToString(noInfo, QStringLiteral("Drug")), RecordFileError);
    RecordDictionary withNaN = MedicationCombination();
    // NaN has no form in JSON. This raises a different exception from the missing member above, so
    // a caller that handles only RecordFileError lets it through.
    withNaN.SetValue(QStringLiteral("DrugDose0"), std::nan(""));
    EXPECT_THROW(app().ExportToString(withNaN, QStringLiteral("Drug")), UnsupportedFormatException);
}

TEST(ExportEnvelope, ReadsAMedicationCombinationFileAndWritesItBackTheSame)
{
    const QByteArray bytes = ReadBytes(Fixture("Standard (Medication Combination).json"));
    const auto read = ExportEnvelope::FromBytes(bytes, QStringLiteral("Medication Combination"));
    ASSERT_TRUE(read.Passed()) << read.status.toStdString();
    EXPECT_EQ(read.record.Count(), 61);
    EXPECT_EQ(read.record.Value(QStringLiteral("DrugDose0")), QVariant(1.5));
    // Asked for in lower case: the record finds its members without regard to case.
    EXPECT_EQ(read.record.Value(QStringLiteral("drugconcentration0")), QVariant(25.0));
    EXPECT_EQ(read.record.Value(QStringLiteral("Drug7")), QVariant(QStringLiteral("<Select Drug>")));
    EXPECT_EQ(read.record.Value(QStringLiteral("DateTime")), QVariant(QStringLiteral("2026-03-14 09:26:53")));
    EXPECT_TRUE(read.record.Value(QStringLiteral("Info")).toString().startsWith(u"Morphine/bupivacaine start – review"));
    // The envelope's time is passed in, and it has to be the one in the sample file for the bytes
    // to match. It differs from the record's DateTime, which is part of Data.
    EXPECT_EQ(ExportEnvelope::ToString(read.record, QStringLiteral("Medication Combination"),
                                       QStringLiteral("2026-03-15 10:00:00")).toUtf8(),
              bytes);
}

TEST(ExportEnvelope, TheTwoChecksGiveStatusTexts)
{
    const QByteArray drug = ReadBytes(Fixture("Ziconotide (Drug).json"));
    EXPECT_TRUE(ExportEnvelope::FromBytes(drug, QStringLiteral("Drug")).Passed());
    // A file of another type is sound but unwanted, so it gives a status and does not throw. The
    // text names the type found in the file, not the one asked for.
    EXPECT_EQ(ExportEnvelope::FromBytes(drug, QStringLiteral("Medication Combination")).status,
              u"Error. File type is incorrect (Drug).");
    EXPECT_EQ(ExportEnvelope::FromBytes(drug, QStringLiteral("Pump")).status, u"Error. File type is incorrect (Drug).");

    // Both the application and the file type compare without regard to case.
    EXPECT_TRUE(ExportEnvelope::FromBytes(Edited(drug, QStringLiteral("Application"), QStringLiteral("TAVRIN")),
                                          QStringLiteral("drug")).Passed());
    const QByteArray other = Edited(drug, QStringLiteral("Application"), QStringLiteral("Infusio"));
    EXPECT_EQ(ExportEnvelope::FromBytes(other, QStringLiteral("Drug")).status,
              u"Error. File is from another application (Infusio).");
    // Failing both checks reports the first.
    EXPECT_EQ(ExportEnvelope::FromBytes(other, QStringLiteral("Pump")).status,
              u"Error. File is from another application (Infusio).");
    // The database version is not compared, so 9.9.9 passes. The member must still be present: the
    // next test removes it and expects a failure.
    EXPECT_TRUE(ExportEnvelope::FromBytes(Edited(drug, QStringLiteral("Database Version"), QStringLiteral("9.9.9")),
                                          QStringLiteral("Drug")).Passed());
}

// A file that is not a whole record file used to come back as an empty record
// reported as read; now the read fails.
TEST(ExportEnvelope, ABrokenFileIsAFailureNeverAnEmptyRecord)
{
    const QByteArray drug = ReadBytes(Fixture("Ziconotide (Drug).json"));
    // Empty and blank input, a list in place of an object, text cut off early, a sample short of
    // its last byte, and text that is no JSON.
    QList<QByteArray> broken = {"", "   ", "[]", "{\"Application\":\"Tavrin\"", drug.left(drug.size() - 1), "not JSON"};
    // Takes the envelope's members away one at a time; without any one of them the file is
    // refused.
    for (const QString& member : ExportEnvelope::MemberNames())
        broken << Edited(drug, member, {}, true);
    // Data must be an object. A text, a number, null, a list and a boolean are refused alike.
    for (const QVariant& data : {QVariant(QStringLiteral("text")), QVariant(12), QVariant(), QVariant(QVariantList()), QVariant(true)})
        broken << Edited(drug, QStringLiteral("Data"), data);
    for (const QByteArray& bytes : broken) {
        EXPECT_THROW(ExportEnvelope::FromBytes(bytes, QStringLiteral("Drug")), RecordFileError) << bytes.constData();
    }
    try {
        ExportEnvelope::FromBytes(Edited(drug, QStringLiteral("Database Version"), {}, true), QStringLiteral("Drug"));
    } catch (const RecordFileError& error) {
        EXPECT_EQ(error.Message(), u"Error. The file is not a record file: Database Version is missing.");
    }
}

// A number past the double range nested in a list or object has no text;
// the read fails as for any other broken file instead of throwing past the
// importers.
TEST(ExportEnvelope, ANestedNumberOutOfRangeIsABrokenFile)
{
    const QByteArray drug = ReadBytes(Fixture("Ziconotide (Drug).json"));
    QByteArray inData = drug;
    // The literal goes straight into the bytes, so the reader meets it as a file would hold it. A
    // double ends near 1.8e308, so 1e999 is beyond its range.
    inData.replace("\"Data\":{", "\"Data\":{\"Extra\":[1e999],");
    QByteArray inApplication = drug;
    inApplication.replace("\"Application\":\"Tavrin\"", "\"Application\":{\"x\":-1e999}");
    QByteArray inFileType = drug;
    inFileType.replace("\"File Type\":\"Drug\"", "\"File Type\":[[1e400]]");
    for (const QByteArray& bytes : {inData, inApplication, inFileType}) {
        // Replacing does nothing when the pattern is absent, for instance after a change of
        // spacing in the sample. This stops the test from using an unchanged file.
        ASSERT_NE(bytes, drug);
        EXPECT_THROW(ExportEnvelope::FromBytes(bytes, QStringLiteral("Drug")), RecordFileError) << bytes.constData();
    }
}

// A combination carries members that are no column along, as the envelope's
// rule makes them; its columns are read as its table says.
TEST(ExportEnvelope, DataMembersBecomeNumbersOrTexts)
{
    const QByteArray combination = ReadBytes(Fixture("Standard (Medication Combination).json"));
    RecordDictionary data = JSONHelperClass().parse(combination)->Value(QStringLiteral("Data")).value<RecordDictionary>();
    // These keys are no columns, so their texts become numbers only in some cases. "123" and
    // "12.5" do, since the number would be written the same way; "12.50" and "012" would lose a
    // zero and stay texts.
    data.SetValue(QStringLiteral("Whole"), QStringLiteral("123"));
    data.SetValue(QStringLiteral("Padded"), QStringLiteral("12.50"));
    data.SetValue(QStringLiteral("Leading"), QStringLiteral("012"));
    data.SetValue(QStringLiteral("Half"), QStringLiteral("12.5"));
    data.SetValue(QStringLiteral("Number"), 10.0);
    data.SetValue(QStringLiteral("Integer"), 40);
    // Members without a plain text or number become texts: null turns into an empty one, true into
    // "true", and the list into its compact JSON, "[1,2]".
    data.SetValue(QStringLiteral("Nothing"), QVariant());
    data.SetValue(QStringLiteral("Flag"), true);
    data.SetValue(QStringLiteral("List"), QVariantList({1, 2}));
    data.SetValue(QStringLiteral("Infinite"), QStringLiteral("INF"));
    data.SetValue(QStringLiteral("NotANumber"), QStringLiteral("NAN"));
    // These three are columns, so the column's kind decides and not the look of the value. "4.00"
    // becomes 4.0 here although "12.50" above stays a text, the drug's name loses its outer
    // blanks, and the number 12.5 becomes the text "12.5".
    data.SetValue(QStringLiteral("DrugDose1"), QStringLiteral("4.00"));
    data.SetValue(QStringLiteral("Drug2"), QStringLiteral(" Clonidine "));
    data.SetValue(QStringLiteral("DrugInfo4"), 12.5);
    const auto read = ExportEnvelope::FromBytes(Edited(combination, QStringLiteral("Data"), JSONValue::FromObject(data)),
                                                QStringLiteral("Medication Combination"));
    ASSERT_TRUE(read.Passed());
    const RecordDictionary& r = read.record;
    EXPECT_EQ(r.Value(QStringLiteral("Whole")), QVariant(123.0));
    EXPECT_EQ(r.Value(QStringLiteral("Padded")), QVariant(QStringLiteral("12.50")));
    EXPECT_EQ(r.Value(QStringLiteral("Leading")), QVariant(QStringLiteral("012")));
    EXPECT_EQ(r.Value(QStringLiteral("Half")), QVariant(12.5));
    EXPECT_EQ(r.Value(QStringLiteral("Number")), QVariant(10.0));
    EXPECT_EQ(r.Value(QStringLiteral("Integer")), QVariant(40.0));
    EXPECT_EQ(r.Value(QStringLiteral("Nothing")), QVariant(QString()));
    EXPECT_EQ(r.Value(QStringLiteral("Flag")), QVariant(QStringLiteral("true")));
    EXPECT_EQ(r.Value(QStringLiteral("List")), QVariant(QStringLiteral("[1,2]")));
    // Texts that would read as numbers no database or record file can hold.
    EXPECT_EQ(r.Value(QStringLiteral("Infinite")), QVariant(QStringLiteral("INF")));
    EXPECT_EQ(r.Value(QStringLiteral("NotANumber")), QVariant(QStringLiteral("NAN")));
    // A figure as a number, a name as it is stored, a text as its text.
    EXPECT_EQ(r.Value(QStringLiteral("DrugDose1")), QVariant(4.0));
    EXPECT_EQ(r.Value(QStringLiteral("Drug2")), QVariant(QStringLiteral("Clonidine")));
    EXPECT_EQ(r.Value(QStringLiteral("DrugInfo4")), QVariant(QStringLiteral("12.5")));

    // A drug's record has no room for members of its own.
    const QByteArray drug = ReadBytes(Fixture("Ziconotide (Drug).json"));
    // The same data that a combination accepts is refused for a drug.
    EXPECT_THROW(ExportEnvelope::FromBytes(Edited(drug, QStringLiteral("Data"), JSONValue::FromObject(data)),
                                           QStringLiteral("Drug")),
                 RecordFileError);
    // An empty Data is an object, but it lacks the drug's own members, so it is refused as well.
    EXPECT_THROW(ExportEnvelope::FromBytes(Edited(drug, QStringLiteral("Data"), JSONValue::FromObject(JSONValue::NewObject())),
                                           QStringLiteral("Drug")),
                 RecordFileError);
}

TEST(ExportEnvelope, FilesInMacRomanOrWithAByteOrderMark)
{
    // Nothing tells the reader the encoding: it has to work it out from the bytes, as the
    // DecodeFileText cases below show one by one.
    const auto macRoman = ExportEnvelope::ReadFile(Fixture("Hydromorphone MacRoman (Drug).json"), QStringLiteral("Drug"));
    ASSERT_TRUE(macRoman.Passed());
    EXPECT_EQ(macRoman.record.Value(QStringLiteral("Info")), QVariant(QStringLiteral("Opioïde puissant, 10 µg")));
    const auto bom = ExportEnvelope::ReadFile(Fixture("Ziconotide BOM (Drug).json"), QStringLiteral("Drug"));
    ASSERT_TRUE(bom.Passed());
    EXPECT_EQ(bom.record.Value(QStringLiteral("Name")), QVariant(QStringLiteral("Ziconotide")));
    const auto pump = ExportEnvelope::ReadFile(Fixture("SynchroMed II 40 ml (Pump).json"), QStringLiteral("Pump"));
    ASSERT_TRUE(pump.Passed());
    EXPECT_EQ(pump.record.Value(QStringLiteral("ReservoirVolume")), QVariant(40.0));

    EXPECT_EQ(ExportEnvelope::DecodeFileText("caf\xC3\xA9"), u"café");
    // The byte 8E cannot stand alone in UTF-8, so the text is read as Mac Roman, where it is "é".
    // The line above gives the same word from valid UTF-8, and a leading byte order mark is
    // dropped.
    EXPECT_EQ(ExportEnvelope::DecodeFileText("caf\x8E"), u"café");
    EXPECT_EQ(ExportEnvelope::DecodeFileText("\xEF\xBB\xBF{}"), u"{}");
    // Overlong and surrogate forms are not UTF-8.
    EXPECT_EQ(ExportEnvelope::DecodeFileText("\xC0\xAF"), u"¿Ø");
    // A lenient decoder might accept these three bytes as one surrogate. Read as Mac Roman, each
    // byte gives a character of its own.
    EXPECT_EQ(ExportEnvelope::DecodeFileText("\xED\xA0\x80"), u"Ì†Ä");
}

TEST(ExportEnvelope, WritesAndReadsFiles)
{
    QTemporaryDir folder;
    // Starts from a whole sample record, because the reader would refuse one built from a few
    // members when the file is read back.
    RecordDictionary record =
        ExportEnvelope::FromBytes(ReadBytes(Fixture("Standard (Medication Combination).json")),
                                  QStringLiteral("Medication Combination"))
            .record;
    record.SetValue(QStringLiteral("Name"), QStringLiteral("Morphine/Bupi \"low\""));
    record.SetValue(QStringLiteral("Info"), QStringLiteral("Ärzte – start"));
    const QString name = ExportEnvelope::ProposedFileName(record, QStringLiteral("Medication Combination"));
    // The "/" only: in a file name it would lead into a folder.
    EXPECT_EQ(name, u"Morphine-Bupi \"low\" (Medication Combination).json");
    // Proposing a file name leaves the record's own name as it was, slash included.
    EXPECT_EQ(record.Value(QStringLiteral("Name")).toString(), u"Morphine/Bupi \"low\"");
    const QString path = folder.filePath(QStringLiteral("Ärzte (Medication Combination).json"));
    const QString text = ExportEnvelope::ToString(record, QStringLiteral("Medication Combination"),
                                                  QStringLiteral("2024-02-03 09:05:07"));
    // Puts a shorter file in place first, so the next write has to replace existing contents and
    // not merely create a file.
    ExportEnvelope::WriteFile(path, QStringLiteral("old"));
    ExportEnvelope::WriteFile(path, text);  // replaces the file
    EXPECT_EQ(ReadBytes(path), text.toUtf8());
    const auto read = ExportEnvelope::ReadFile(path, QStringLiteral("Medication Combination"));
    ASSERT_TRUE(read.Passed());
    EXPECT_EQ(read.record.Value(QStringLiteral("Info")), QVariant(QStringLiteral("Ärzte – start")));

    // A folder where the file should be: the write fails and the folder stays.
    const QString blocked = folder.filePath(QStringLiteral("blocked.json"));
    // A folder of the same name makes the write fail without relying on permissions, which may not
    // bind the user who runs the tests.
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_THROW(ExportEnvelope::WriteFile(blocked, text), RecordFileError);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // A path that cannot be read, be it a folder or a missing file, throws. The status text is
    // kept for files that were read but belong elsewhere.
    EXPECT_THROW(ExportEnvelope::ReadFile(blocked, QStringLiteral("Drug")), RecordFileError);
    EXPECT_THROW(ExportEnvelope::ReadFile(folder.filePath(QStringLiteral("missing.json")), QStringLiteral("Drug")),
                 RecordFileError);
}

TEST(FileTypes, OneRecordFileType)
{
    const FileTypes::FileType* type = FileTypes::TextJSON();
    ASSERT_NE(type, nullptr);
    // Repeated calls give the same object, so file types can be compared by pointer.
    EXPECT_EQ(FileTypes::TextJSON(), type);
    EXPECT_EQ(type->ToString(), u"text/json");
    EXPECT_EQ(type->Extensions, QStringList{QStringLiteral(".json")});
    EXPECT_EQ(type->MacType, u"JSON");
    EXPECT_EQ(type->MacCreator, u"????");
    // The extension is stored with its dot, and the filter puts only a star before it: ".json"
    // becomes "*.json".
    EXPECT_EQ(type->DialogFilter(), u"text/json (*.json)");
}

}  // namespace
