/*
 * Runs exports and imports of combinations, drugs and pumps under a German locale and checks that
 * no number changes on the way. The fixture switches the locale before the program's own set-up
 * and puts it back after the tear-down. Each test stores records with awkward numbers, exports
 * them to a JSON file, inspects the raw bytes, imports the file and compares the new row with the
 * old one. Dialog and file answers are queued on the responder and on files before the call that
 * asks for them.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "data/DrugHelperClass.h"
#include "base/JSONHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString Imported = QStringLiteral("Success. File imported properly.");

// The whole program under a locale that writes 1,5 for one and a half: Qt's
// default locale, and the C library's numbers where the system can give a
// German locale (one is built into a private folder when none is installed).
class DecimalCommaLocaleTest : public CalculatorFixture {
protected:
    // The old settings are saved before anything is changed, and the locale is in force before the
    // calculator is set up, so whatever it reads or formats at the start is covered as well.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // With a null name setlocale only reports the current setting. The text it returns may be
        // overwritten by a later call, hence the copy in a std::string.
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        savedNumeric = numeric ? numeric : "C";
        // Kept apart from the value, because qgetenv gives an empty result both for an unset
        // variable and for one set to nothing.
        hadLocPath = qEnvironmentVariableIsSet("LOCPATH");
        savedLocPath = qgetenv("LOCPATH");
        cNumbersUseComma = SetGermanNumbers();
        if (!cNumbersUseComma)
            std::cout << "note: no German locale for the C library; Qt's default locale only\n";
        CalculatorFixture::SetUp();
    }
    void TearDown() override
    {
        // The calculator is taken down while the German locale still holds; only then are the
        // process-wide settings restored for the tests that follow.
        CalculatorFixture::TearDown();
        std::setlocale(LC_NUMERIC, savedNumeric.c_str());
        if (hadLocPath) qputenv("LOCPATH", savedLocPath);
        else qunsetenv("LOCPATH");
        QLocale::setDefault(savedLocale);
    }

    // Judges by a printed number, not by the locale's name: 1.5 must come out as 1,5.
    static bool CommaInForce()
    {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        return std::string(text) == "1,5";
    }
    // Tries the usual names of an installed German locale first, and builds one with localedef
    // only when none of them yields a comma. False means the test goes on with Qt's default locale
    // alone.
    bool SetGermanNumbers()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
            if (std::setlocale(LC_NUMERIC, name) && CommaInForce()) return true;
        }
        const QString locales = folder.filePath(QStringLiteral("locales"));
        QDir().mkpath(locales);
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                         locales + QStringLiteral("/de_DE.UTF-8")});
        // Waits up to two minutes. The exit code is not looked at, since localedef can report
        // warnings that way and still write the locale; the check at the end decides.
        if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit) return false;
        // The C library looks for locales in LOCPATH, so it must be set before the next setlocale.
        qputenv("LOCPATH", QFile::encodeName(locales));
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && CommaInForce();
    }

    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void ThenPick(const QString& name) { responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton")); }
    void ThenNameAndInfo(const QString& name, const QString& info)
    {
        // The handler runs later, when the sheet opens, so it holds its own copies of both texts.
        responder->Then([name, info](QDialog& sheet) {
            sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name);
            sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(info);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    }
    // Three numbers of the same type follow each other here, so mind the order: maximum
    // concentration, maximum dose, starting dose, and then the commercially available one.
    void AddDrugWith(const QString& name, double maximumConcentration, double maximumDose, double startingDose,
                     double commerciallyAvailable, const QString& info)
    {
        // The numbers are bound as values and never written into the SQL text, so the stored row
        // is exact whatever the locale does.
        db().SQLExecute(QStringLiteral("INSERT INTO Drugs (DateTime, DrugID, Name, Info, MaximumConcentration, "
                                       "MaximumDose, StartingDose, CommerciallyAvailable) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {AppConstants::GetSQLDateTimeString(),
                         db().GetUniqueIDForTable(QStringLiteral("Drugs"), QStringLiteral("DrugID"), name), name, info,
                         maximumConcentration, maximumDose, startingDose, commerciallyAvailable});
        ASSERT_FALSE(db().GetDatabaseError());
        db().TransactionCommit();
        // The window's drug list is refreshed after the commit, so that the new drug can be chosen
        // in a row.
        w->SetDrugPopupMenu();
    }
    // Gives the first record found, or null when the query fails or finds nothing.
    RecordPtr Row(const QString& select, const QVariantList& values = {})
    {
        const auto rows = db().SQLSelect(select, values);
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Drops the columns that differ between two saves of the same thing, so the rest can be
    // compared as a whole.
    static RecordDictionary Without(RecordDictionary record, std::initializer_list<const char*> columns)
    {
        for (const char* column : columns) record.Remove(QString::fromLatin1(column));
        return record;
    }
    // Every number the window shows, written with a point or none.
    void ExpectNoDecimalComma()
    {
        for (const QLineEdit* field : w->findChildren<QLineEdit*>()) {
            // The name and information are the user's own words and may hold a comma, as Komma 1,5
            // does.
            if (field == w->CurrentMedicationCombinationNameField() || field == w->CurrentMedicationCombinationInfoField())
                continue;
            EXPECT_FALSE(field->text().contains(u',')) << field->objectName().toStdString() << ": "
                                                       << field->text().toStdString();
        }
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            // Labels are prose, so only a comma between two digits counts as a wrongly written
            // number.
            EXPECT_FALSE(label->text().contains(QRegularExpression(QStringLiteral("\\d,\\d"))))
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }

    // Holds the exported files and, when one has to be built, the private locale.
    QTemporaryDir folder;
    QLocale savedLocale;
    std::string savedNumeric;
    bool hadLocPath = false;
    QByteArray savedLocPath;
    bool cNumbersUseComma = false;
};

TEST_F(DecimalCommaLocaleTest, ACombinationExportedAndImportedKeepsEveryNumber)
{
    // Makes sure the comma locale is in force; without it the test would pass and prove nothing.
    ASSERT_EQ(QLocale().toString(1.5), u"1,5");
    // Fifteen decimals, as many as a record file writes.
    const double longest = 0.333333333333333;
    // The values range from four digits before the point to four places after it, and the
    // information text holds a comma that must survive as text.
    AddDrugWith(QStringLiteral("Komma"), 1234.5678, 2500.125, 0.0001, longest, QStringLiteral("1,5 mg/ml"));
    Choose(0, QStringLiteral("Komma"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("1234.5678"));
    Type(w->ConcentrationTextField(0), QStringLiteral("0.125"));
    Choose(1, QStringLiteral("Clonidine"));
    Type(w->DesiredDoseTextField(1), QStringLiteral("0.0375"));
    // Rows 2 and 3 are left untouched, so the combination is saved with a gap between its drugs.
    Choose(4, QStringLiteral("Ziconitide"));
    Type(w->DesiredDoseTextField(4), QStringLiteral("0.0012"));
    SetPumpBlock(40, 25, 6);
    ThenNameAndInfo(QStringLiteral("Komma 1,5"), QStringLiteral("x"));
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. Medication combination saved"));
    // Kept to tell this combination from the one saved at the end of the test.
    const QString id = w->CurrentMedicationCombinationID;
    const RecordDictionary stored = *Row(QStringLiteral("SELECT * from MedicationCombinations"));
    EXPECT_EQ(stored.Value(QStringLiteral("DrugDose0")), 1234.5678);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugConcentration0")), 0.125);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugMaximumConcentration0")), 1234.5678);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugMaximumDose0")), 2500.125);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugStartingDose0")), 0.0001);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugCommerciallyAvailable0")), longest);
    EXPECT_EQ(stored.Value(QStringLiteral("DrugDose1")), 0.0375);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"1234.5678");
    // This equals the first row's dose divided by its concentration: 1234.5678 / 0.125 =
    // 9876.5424.
    EXPECT_EQ(w->RateTextField()->text(), u"9876.5424");
    ExpectNoDecimalComma();

    const QString path = Path(QStringLiteral("komma.json"));
    ThenPick(QStringLiteral("Komma 1,5"));
    files->Then(path);
    ASSERT_EQ(app().MedicationCombinationHelper()->ExportMedicationCombination(*w), QString());
    const QByteArray bytes = Read(path);
    // The comma after the digits belongs to the fragment: it proves that the number is unquoted,
    // written with a point, and ends exactly there. In the same way 0.0001 must not turn into an
    // exponent form.
    EXPECT_TRUE(bytes.contains("\"DrugDose0\":1234.5678,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"DrugCommerciallyAvailable0\":0.333333333333333,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"DrugStartingDose0\":0.0001,")) << bytes.constData();
    const auto envelope = JSONHelperClass().parse(QString::fromUtf8(bytes));
    ASSERT_TRUE(envelope);
    const RecordDictionary data = envelope->Value(QStringLiteral("Data")).value<RecordDictionary>();
    for (const QString& column : MedicationCombinationHelperClass::NumericColumns()) {
        EXPECT_EQ(data.Value(column).toDouble(), stored.Value(column).toDouble()) << column.toStdString();
    }

    // Imported with the drug gone from the library: the drug comes back and
    // the window holds the same numbers.
    db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Komma'"));
    db().TransactionCommit();
    responder->ThenPress(QStringLiteral("OK"));  // the row that held it is emptied
    // The drug is gone from the table, so refreshing the list brings up the message answered by
    // the OK queued just before.
    w->SetDrugPopupMenu();
    w->MakeNewMedicationCombination();
    // The earlier file answer was used up by the export, so the path is queued again for the
    // import.
    files->Then(path);
    ASSERT_EQ(app().MedicationCombinationHelper()->ImportMedicationCombination(*w), Imported);
    const RecordPtr drug = Row(QStringLiteral("SELECT * from Drugs WHERE Name = 'Komma'"));
    ASSERT_TRUE(drug);
    EXPECT_EQ(drug->Value(QStringLiteral("MaximumConcentration")), 1234.5678);
    EXPECT_EQ(drug->Value(QStringLiteral("MaximumDose")), 2500.125);
    EXPECT_EQ(drug->Value(QStringLiteral("StartingDose")), 0.0001);
    EXPECT_EQ(drug->Value(QStringLiteral("CommerciallyAvailable")), longest);
    EXPECT_EQ(drug->Value(QStringLiteral("Info")), QStringLiteral("1,5 mg/ml"));
    // The window's own lists are checked as well as its fields, since these values come from the
    // file and not from typing.
    EXPECT_EQ(w->DrugCommerciallyAvailable.value(0), longest);
    EXPECT_EQ(w->DrugMaximumDose.value(0), 2500.125);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"1234.5678");
    EXPECT_EQ(w->DesiredDoseTextField(1)->text(), u"0.0375");
    EXPECT_EQ(w->RateTextField()->text(), u"9876.5424");
    ExpectNoDecimalComma();

    // Saved as a new combination, it is the stored one again.
    ThenNameAndInfo(QStringLiteral("Komma 1,5"), QStringLiteral("x"));
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. Medication combination saved"));
    // Two combinations now share a name, so the new one is found by its differing ID.
    const RecordPtr again = Row(QStringLiteral("SELECT * from MedicationCombinations WHERE MedicationCombinationID <> ?"), {id});
    ASSERT_TRUE(again);
    // Time and ID are set anew by each save; the other columns must match the first row.
    EXPECT_EQ(Without(*again, {"DateTime", "MedicationCombinationID"}),
              Without(stored, {"DateTime", "MedicationCombinationID"}));
}

TEST_F(DecimalCommaLocaleTest, ADrugAndAPumpExportedAndImportedKeepEveryNumber)
{
    ASSERT_EQ(QLocale().toString(1.5), u"1,5");
    // Here too the last number has fifteen decimals, the most a record file writes.
    AddDrugWith(QStringLiteral("Komma"), 1234.5678, 2500.125, 0.0001, 0.123456789012345, QStringLiteral("1,5 mg/ml"));
    AddPump(QStringLiteral("Hersteller"), QStringLiteral("Pumpe 4"), QStringLiteral("P/1"), true, 0.4375, 35);
    w->SetPumpPopupMenu(false, QString());
    // Describes one kind of record, so drugs and pumps go through the same steps in the loop
    // below.
    struct Kind {
        const char* name;
        const char* listed;  // as the pick list shows it
        const char* table;
        const char* identifier;
        const char* number;  // as the record file must write it
        std::function<QString()> exporter, importer;
    };
    DrugHelperClass& drugs = *app().DrugHelper();
    PumpHelperClass& pumps = *app().PumpHelper();
    // The pick list shows a pump as maker, name and a third text in brackets, put together from
    // the values given to AddPump above, while the table is searched by the bare name.
    const Kind kinds[] = {
        {"Komma", "Komma", "Drugs", "DrugID", "\"MaximumConcentration\":1234.5678,", [&] { return drugs.ExportDrug(*w); },
         [&] { return drugs.ImportDrug(*w); }},
        {"Pumpe 4", "Hersteller Pumpe 4 (P/1)", "Pumps", "PumpID", "\"InfusionRate\":0.4375,", [&] { return pumps.ExportPump(*w); },
         [&] { return pumps.ImportPump(*w); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString name = QString::fromUtf8(kind.name);
        const QString table = QString::fromLatin1(kind.table);
        // The name is bound as a value, but a table name cannot be, so it is put into the text.
        // The record is read before the export because the drug's row is deleted later.
        const RecordPtr original = Row(QStringLiteral("SELECT * from %1 WHERE Name = ?").arg(table), {name});
        ASSERT_TRUE(original);
        // Each kind gets its own file, Drugs.json or Pumps.json, so neither export overwrites the
        // other.
        const QString path = Path(table + QStringLiteral(".json"));
        ThenPick(QString::fromUtf8(kind.listed));
        files->Then(path);
        ASSERT_EQ(kind.exporter(), QString());
        EXPECT_TRUE(Read(path).contains(kind.number)) << Read(path).constData();
        // The import happens a minute after the export on the test's clock; DateTime is left out
        // of the comparison below.
        clock->Time = clock->Time.addSecs(60);
        // The drug library takes no name it holds: the drug comes back in
        // place of the one exported.
        if (table == u"Drugs") {
            Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Komma'"));
        }
        files->Then(path);
        ASSERT_EQ(kind.importer(), Imported);
        // The original pump is still in its table under the same name, so the copy is found by its
        // different ID. For the drug, whose original is gone, the condition demands that the
        // import gave a new ID.
        const RecordPtr copy = Row(QStringLiteral("SELECT * from %1 WHERE Name = ? AND %2 <> ?")
                                       .arg(table, QString::fromLatin1(kind.identifier)),
                                   {name, original->Value(QString::fromLatin1(kind.identifier))});
        ASSERT_TRUE(copy);
        EXPECT_EQ(Without(*copy, {"DateTime", kind.identifier}), Without(*original, {"DateTime", kind.identifier}));
    }
    // The imported pump is the window's pump, its reservoir written plainly.
    EXPECT_EQ(w->ReservoirVolume()->text(), u"35");
    // The whole window is searched once more, now that it shows the imported pump.
    ExpectNoDecimalComma();
}

}  // namespace
