/*
 * Drives the export and import of combination, drug and pump records through a scripted
 * application window. Each test queues its answers first, on the responder for sheets and messages
 * and on the file chooser for paths, and then calls a helper command or menu item that consumes
 * them in that order. The returned status, the window's texts and the database rows are then
 * compared with what was there before. Files to be refused are made by editing one member or some
 * bytes of a good record file, so each differs from an importable one in a known way. The
 * fixture's helpers share one window, one database and one temporary folder per test.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "base/NumberText.h"
#include "calculator/CalculatorFixture.h"
#include "data/DatabaseHelperClass.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "data/DrugHelperClass.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "widgets/ChoiceTree.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both status texts are compared whole, so any change of wording or punctuation in the commands
// shows up in nearly every test here.
const QString Imported = QStringLiteral("Success. File imported properly.");
const QString ImportFailed = QStringLiteral("Error. File failed to import properly.");
// The refusal with its reason on the second line.
QString Refused(const QString& reason)
{
    // An import that fails without a known reason returns the first line alone, so a test can tell
    // the two outcomes apart by comparing with ImportFailed or with Refused.
    return ImportFailed + u'\n' + reason;
}

// Adds to the calculator fixture the record helpers, a folder for the files and snapshots of
// window and tables. The snapshots are plain string lists, so "nothing changed" is one comparison
// and a failure prints the texts that differ.
class RecordFileCommandsTest : public CalculatorFixture {
protected:
    // The base class is set up first because the helpers below reach everything through app(). A
    // fatal assertion here makes GoogleTest skip the test body, so no test runs without a folder
    // to write in.
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // These accessors dereference what the application returns without a check, so they may be
    // used only between SetUp and TearDown, while the application exists.
    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    MedicationCombinationHelperClass& combinations() { return *app().MedicationCombinationHelper(); }
    DrugHelperClass& drugs() { return *app().DrugHelper(); }
    PumpHelperClass& pumps() { return *app().PumpHelper(); }
    // Composes a path and creates nothing, which is how a test names a file that is not there.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Chooses the line of the pick-by-name sheet that shows the name.
    void ThenPick(const QString& name) { responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton")); }
    // The window in front again after a sheet, so the menus go to it.
    void Activate() { AppFixture::Activate(w); }

    // A stored combination with a name and information no keyboard types.
    QString StoreCombination(const QString& name, const QString& info, const QString& drug = QStringLiteral("Morphine"))
    {
        // Rows 0 and 2 are filled and row 1 is left without a drug, so the stored record has a gap
        // between its drugs as well as empty rows at its end.
        Choose(0, drug);
        Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
        Choose(2, QStringLiteral("Clonidine"));
        Type(w->DesiredDoseTextField(2), QStringLiteral("0.15"));
        SetPumpBlock(40, 25, 6);
        // The answer is queued before the save because the save opens its sheet itself and returns
        // only after it is closed. Name and information are captured by value, since the answer
        // runs later than this statement, and are set directly on the fields, so any character can
        // go in.
        responder->Then([name, info](QDialog& sheet) {
            sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name);
            sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(info);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
        EXPECT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. Medication combination saved"));
        // After the save the window still shows this combination as its current one, and callers
        // rely on that for their "before" state.
        return w->CurrentMedicationCombinationID;
    }
    // The pick-list answer and the save path must both be queued before the command runs. An empty
    // result means the export went through or was cancelled, so callers that need the file read it
    // afterwards.
    QString ExportCombination(const QString& name, const QString& path)
    {
        ThenPick(name);
        files->Then(path);
        return combinations().ExportMedicationCombination(*w);
    }

    // A file that does not parse is recorded as a failure but yields an empty dictionary, since
    // the fatal assertions cannot be used in a function that returns a value. Later comparisons
    // then fail in turn without a crash.
    static RecordDictionary Envelope(const QString& path)
    {
        const auto envelope = JSONHelperClass().parse(ReadFile(path));
        EXPECT_TRUE(envelope);
        return envelope.value_or(RecordDictionary());
    }
    // Where "Data" is absent or no dictionary, the conversion from QVariant gives an empty
    // dictionary, so a caller sees missing members and no error.
    static RecordDictionary Data(const RecordDictionary& envelope)
    {
        return envelope.Value(QStringLiteral("Data")).value<RecordDictionary>();
    }
    // The record file with one change made to its envelope.
    static void WriteEdited(const QString& from, const QString& to, const std::function<void(RecordDictionary&)>& edit)
    {
        // The file is parsed, changed and written anew, so only well-formed JSON comes out. Tests
        // that need a cut-off file or a number beyond the double range edit the bytes instead.
        RecordDictionary envelope = Envelope(from);
        edit(envelope);
        WriteFile(to, JSONHelperClass().serialize(envelope).toUtf8());
    }
    // Data() hands out its own dictionary and not a view into the envelope, so the edited one has
    // to be put back under "Data" or the edit would be lost.
    static void EditData(RecordDictionary& envelope, const std::function<void(RecordDictionary&)>& edit)
    {
        RecordDictionary data = Data(envelope);
        edit(data);
        envelope.SetValue(QStringLiteral("Data"), JSONValue::FromObject(data));
    }

    std::int32_t Rows(const char* table) { return db().GetRecordCount(QString::fromLatin1(table)); }
    // Gives the first row only, and null both when the query fails and when it finds nothing.
    // Tests use the null to show that a row is absent, and queries that may match several rows
    // need their own SELECT.
    RecordPtr Row(const QString& select, const QVariantList& values = {})
    {
        const auto rows = db().SQLSelect(select, values);
        return rows && !rows->AtEnd() ? rows->CurrentRecord() : nullptr;
    }

    // What the window shows of its combination.
    QStringList Screen()
    {
        // The order of this list is relied on: six texts for each of the eight rows, then nine for
        // the window as a whole, 57 in all. A test finds the window title as the sixth from the
        // end, so a text added after it shifts that index.
        QStringList texts;
        for (int row = 0; row < 8; ++row) {
            texts << w->DrugPopupMenu(row)->Text() << w->DesiredDoseTextField(row)->text()
                  << w->ConcentrationTextField(row)->text() << w->ActualDailyDoseTextField(row)->text()
                  << w->DesiredDoseInfoLabel(row)->text() << NumberText::FromDouble(w->DrugMaximumDose.value(row));
        }
        texts << w->RateTextField()->text() << w->RefillIntervalWithoutPTM()->text() << w->RefillIntervalWithPTM()->text()
              << w->windowTitle() << w->CurrentMedicationCombinationID << w->CurrentMedicationCombinationNameField()->text()
              << w->CurrentMedicationCombinationInfoField()->text()
              << QString::number(w->CurrentMedicationCombinationChanged)
              << QString::number(w->CurrentMedicationCombinationGroupBox()->isHidden());
        return texts;
    }

    // Everything the window shows, its popups' rows and its pump block.
    QStringList WindowState()
    {
        // Goes beyond Screen() with the popup rows and the pump block, which a drug or pump import
        // changes even when the combination on screen stays as it was.
        QStringList texts = Screen();
        for (int row = 0; row < 8; ++row) {
            for (int item = 0; item < w->DrugPopupMenu(row)->count(); ++item) texts << w->DrugPopupMenu(row)->itemText(item);
        }
        texts << w->PumpPopupMenu()->Text() << w->CurrentPumpID << w->ReservoirVolume()->text()
              << w->PTMPercentDailyDose()->text() << w->PTMLockoutHours()->text();
        return texts;
    }
    // Every row of the table, whole, in the order stored.
    QStringList TableRows(const char* table)
    {
        // Whole rows are compared as JSON text, so a changed value in any column is seen, not just
        // a changed count. Ordering by rowid keeps two snapshots of an untouched table equal.
        QStringList rows;
        const auto all = db().SQLSelect(QStringLiteral("SELECT * from %1 ORDER BY rowid").arg(QLatin1String(table)));
        for (; all && !all->AtEnd(); all->MoveNext()) rows << JSONHelperClass().serialize(*all->CurrentRecord());
        return rows;
    }
    // Imports the file with the command of its "File Type".
    QString ImportByType(const QString& path)
    {
        // The type is read from the file under test, so a table of cases can mix the three kinds.
        // Anything other than "Drug" or "Pump" goes to the combination import, including a file
        // whose type is missing.
        const QString type = Envelope(path).Value(QStringLiteral("File Type")).toString();
        files->Then(path);
        if (type == u"Drug") return drugs().ImportDrug(*w);
        if (type == u"Pump") return pumps().ImportPump(*w);
        return combinations().ImportMedicationCombination(*w);
    }
    // The directory macro and "/records/" are adjacent literals that the compiler joins. The name
    // has to be ASCII because it is taken as Latin-1.
    static QString Fixture(const char* name) { return QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/") + QLatin1String(name); }

    // Lives as long as one test and removes its contents when destroyed, so tests can reuse file
    // names such as "pump.json" without meeting each other's files.
    QTemporaryDir folder;
};

// Follows one combination through export, import, a second import by menu and a save. The row
// count tells at each stage whether something was stored: it stays 1 through both imports and
// becomes 2 only with the save.
TEST_F(RecordFileCommandsTest, ACombinationExportedAndImportedComesBackAsAnUnsavedCopy)
{
    // The slash cannot stand in a file name and the quotes must be escaped in JSON, while the dash
    // and umlauts need UTF-8, so this one name exercises each of these conversions.
    const QString name = QStringLiteral("Morphine/Clonidine \"low\" – Größe");
    const QString id = StoreCombination(name, QStringLiteral("O'Neil; -- \\ /"));
    // Unsaved edits are not part of the export: the stored row is.
    Type(w->DesiredDoseTextField(0), QStringLiteral("7"));

    const QString path = Path(QStringLiteral("exported.json"));
    EXPECT_EQ(ExportCombination(name, path), QString());
    ASSERT_EQ(files->Proposed.size(), 1);
    // Only the slash is replaced, by a hyphen; quotes, dash and umlauts stay in the proposed file
    // name.
    EXPECT_EQ(files->Proposed.first(), u"Morphine-Clonidine \"low\" – Größe (Medication Combination).json");

    const QByteArray bytes = ReadFile(path);
    EXPECT_FALSE(bytes.endsWith('\n'));
    // The raw bytes are checked, since parsing would hide how they were escaped: the slash is
    // written as \/ and non-ASCII letters as plain UTF-8. The literal is split before the last "e"
    // because a hex escape takes in every hex digit that follows, and "e" is one.
    EXPECT_TRUE(bytes.contains("Morphine\\/Clonidine \\\"low\\\" \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F" "e"));
    const RecordDictionary envelope = Envelope(path);
    EXPECT_EQ(envelope.Value(QStringLiteral("File Type")).toString(), u"Medication Combination");
    const RecordDictionary data = Data(envelope);
    EXPECT_EQ(data.Count(), 61);
    EXPECT_EQ(data.Value(QStringLiteral("MedicationCombinationID")).toString(), id);
    // The field was changed to 7 after the save, so 2.5 here shows that the export read the stored
    // row and not the window.
    EXPECT_EQ(data.Value(QStringLiteral("DrugDose0")).toDouble(), 2.5);

    // The window is reverted so that the import's rows can be compared.
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileReverttoSaved();
    const QStringList stored = Screen();

    responder->ThenPress(QStringLiteral("OK"));
    // Empties the window first, so that whatever Screen() shows afterwards was put there by the
    // import.
    w->DoMenuFileNew();
    files->Then(path);
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), Imported);
    QStringList expected = stored;
    // Screen() ends with title, identifier, name, information, changed flag and hidden flag, so
    // the title stands at 57 - 6 = 51. The identifier is then 52 and the changed flag 55; name,
    // information and the hidden flag are expected to match the stored combination.
    const qsizetype identity = expected.size() - 6;
    expected[identity] = QStringLiteral("Unsaved Medication Combination");
    expected[identity + 1] = QString();
    expected[identity + 4] = QStringLiteral("1");  // changed
    EXPECT_EQ(Screen(), expected);
    // An imported combination has no stored row behind it, so there is no dictionary to revert to,
    // and the row count below stays 1.
    EXPECT_FALSE(w->CurrentMedicationCombinationDictionary);
    EXPECT_EQ(Rows("MedicationCombinations"), 1);

    // Again, through the menu command, over the changed import (Yes to the
    // question): nothing more is stored.
    const std::int32_t drugsBefore = Rows("Drugs");
    files->Then(path);
    // Two answers are queued in the order they are needed: the first for the question about
    // unsaved changes, the second for the message that reports the result. With only one, the
    // result message would have no answer.
    responder->ThenPress(QStringLiteral("OK"));
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileImport();
    EXPECT_EQ(responder->SeenMessages().last(), Imported);
    EXPECT_EQ(Rows("MedicationCombinations"), 1);
    EXPECT_EQ(Rows("Drugs"), drugsBefore);

    // Saving it asks for a name and stores a second row.
    responder->Then([name](QDialog& sheet) {
        // The sheet proposes the imported name with " <COPY>" added, so an unthinking save does
        // not give the copy the name of the first combination.
        EXPECT_EQ(sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->text(), name + QStringLiteral(" <COPY>"));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    EXPECT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. Medication combination saved"));
    EXPECT_EQ(Rows("MedicationCombinations"), 2);
}

// The drug is deleted from the library between export and import, so the combination file is what
// has to supply its name and limits.
TEST_F(RecordFileCommandsTest, AnImportedCombinationBringsItsMissingDrugIntoTheLibrary)
{
    const QString path = Path(QStringLiteral("baclofen.json"));
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    StoreCombination(QStringLiteral("B"), QString(), QStringLiteral("Baclofen"));
    ASSERT_EQ(ExportCombination(QStringLiteral("B"), path), QString());
    // Deleting by SQL goes past the window, whose popups still list the drug. The refill below
    // brings them in line and raises the message that the queued OK answers.
    db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    db().TransactionCommit();
    responder->ThenPress(QStringLiteral("OK"));  // row 0 is emptied
    w->SetDrugPopupMenu();

    files->Then(path);
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), Imported);
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Baclofen");
    const RecordPtr drug = Row(QStringLiteral("SELECT * from Drugs WHERE Name = 'Baclofen'"));
    ASSERT_TRUE(drug);
    // The library's own row was deleted, so this limit can only have come along with the
    // combination.
    EXPECT_EQ(drug->Value(QStringLiteral("MaximumConcentration")), 2.0);
}

// An import naming a drug the library lacks and cannot take (a trigger
// refuses it) changes nothing: the window keeps what it showed, and neither
// table gains a row.
TEST_F(RecordFileCommandsTest, AnImportWhoseDrugCannotBeAddedLeavesTheWindowAsItWas)
{
    const QString path = Path(QStringLiteral("baclofen.json"));
    AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
    const QString id = StoreCombination(QStringLiteral("B"), QStringLiteral("i"), QStringLiteral("Baclofen"));
    // Kept as a whole record, so that the later comparison covers every column of the stored
    // combination and not only that one row is still there.
    const RecordPtr stored = Row(QStringLiteral("SELECT * from MedicationCombinations"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(ExportCombination(QStringLiteral("B"), path), QString());
    db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
    // RAISE(ABORT) undoes the insert and makes the statement fail, which stands for a library that
    // refuses a row after the file itself has passed its checks.
    db().SQLExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Drugs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    db().TransactionCommit();
    responder->ThenPress(QStringLiteral("OK"));  // row 0 is emptied
    w->SetDrugPopupMenu();
    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    const QStringList before = WholeWindow();
    const std::int32_t drugs = Rows("Drugs");

    files->Then(path);
    // The file is sound and the failure comes from the database, so the status is the bare first
    // line without a reason.
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), ImportFailed);
    EXPECT_EQ(WholeWindow(), before);
    EXPECT_TRUE(w->allowDrugToBeSelected);
    EXPECT_FALSE(w->SuppressCalculations);
    EXPECT_EQ(Rows("MedicationCombinations"), 1);
    EXPECT_EQ(*Row(QStringLiteral("SELECT * from MedicationCombinations")), *stored);
    EXPECT_EQ(Rows("Drugs"), drugs);
    EXPECT_FALSE(Row(QStringLiteral("SELECT * from Drugs WHERE Name = 'Baclofen'")));

    // Once the library takes the drug, the same file imports.
    db().SQLExecute(QStringLiteral("DROP TRIGGER refuse"));
    db().TransactionCommit();
    files->Then(path);
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), QStringLiteral("Success. File imported properly."));
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Baclofen");
    EXPECT_EQ(Rows("Drugs"), drugs + 1);
    EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
    // The import leaves the window without the identifier of the stored row, so a later save
    // cannot overwrite that row.
    EXPECT_NE(w->CurrentMedicationCombinationID, id);
}

// Compares the data of a first export with that of an export made after import and, for
// combinations, a save. Any value lost or rounded on the way through JSON, window or database
// makes the two differ.
TEST_F(RecordFileCommandsTest, ExportedThenImportedRecordsKeepEveryValueOfTheirData)
{
    // Everything but what the database gives each new row: its identifier and date.
    auto comparable = [](RecordDictionary data, std::initializer_list<const char*> dropped) {
        // Works on its own copy of the dictionary, so the caller's data keeps the dropped members.
        for (const char* column : dropped) data.Remove(QString::fromLatin1(column));
        return data;
    };

    // A combination, through an import and a save under the same name.
    const QString name = QStringLiteral("Größe \"O'Neil\" / 2");
    StoreCombination(name, QStringLiteral("ß; -- ☃"));
    Choose(5, QStringLiteral("Ziconitide"));
    // Four decimals, as many as a dose field shows.
    Type(w->DesiredDoseTextField(5), QStringLiteral("0.0125"));
    ASSERT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. medication combination saved"));
    const QString first = Path(QStringLiteral("first.json"));
    ASSERT_EQ(ExportCombination(name, first), QString());
    files->Then(first);
    ASSERT_EQ(combinations().ImportMedicationCombination(*w), Imported);
    responder->Then([name](QDialog& sheet) {
        // The sheet opens with a name of its own making, so the name is replaced by one that the
        // pick list can tell from the first combination.
        sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name + QStringLiteral(" again"));
        sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(QStringLiteral("ß; -- ☃"));
        ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
    });
    ASSERT_EQ(combinations().SaveMedicationCombination(*w), QStringLiteral("Success. Medication combination saved"));
    const QString second = Path(QStringLiteral("second.json"));
    ASSERT_EQ(ExportCombination(name + QStringLiteral(" again"), second), QString());
    RecordDictionary again = Data(Envelope(second));
    // The second combination had to be saved under another name; putting the first name back
    // leaves only identifier and date to differ, and those are dropped below.
    again.SetValue(QStringLiteral("Name"), name);

    EXPECT_EQ(comparable(again, {"MedicationCombinationID", "DateTime"}),
              comparable(Data(Envelope(first)), {"MedicationCombinationID", "DateTime"}));

    // A drug and a pump, exported again after their import.
    AddDrug(QStringLiteral("Drug \"ß\" 'x'"), 0.1, 0.0192, 0.0012);
    AddPump(QStringLiteral("Maker ☃"), QStringLiteral("Pump \"ß\""), QStringLiteral("M/1"), true, 0.048, 20);
    // Lets one loop run the same round trip for both libraries. The record name finds the row in
    // the database, while the listed text finds it in the pick list; for a drug they are equal,
    // for a pump the list adds maker and model.
    struct Kind {
        LibraryRecordHelperClass* helper;
        const char* record;
        const char* listed;  // as the pick list shows it
        const char* identifier;
        std::function<QString()> exporter, importer;
    };
    // The names hold characters outside ASCII, so they are read back with fromUtf8, while the
    // column names are plain ASCII and go through fromLatin1. The lambdas refer to the fixture and
    // must not outlive this test.
    const Kind kinds[] = {
        {&drugs(), "Drug \"ß\" 'x'", "Drug \"ß\" 'x'", "DrugID", [&] { return drugs().ExportDrug(*w); },
         [&] { return drugs().ImportDrug(*w); }},
        {&pumps(), "Pump \"ß\"", "Maker ☃ Pump \"ß\" (M/1)", "PumpID", [&] { return pumps().ExportPump(*w); },
         [&] { return pumps().ImportPump(*w); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.record);
        const QString out = Path(QStringLiteral("out.json")), back = Path(QStringLiteral("back.json"));
        ThenPick(QString::fromUtf8(kind.listed));
        files->Then(out);
        ASSERT_EQ(kind.exporter(), QString());
        const QString table = kind.helper->Definition().Name;
        // The drug library takes no name it holds: the drug comes back in
        // place of the one exported. Pumps share names.
        const bool drug = kind.helper == &drugs();
        if (drug) {
            // The name is bound as a value because it contains apostrophes, which would end a
            // quoted SQL text early.
            db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = ?"), {QString::fromUtf8(kind.record)});
            db().TransactionCommit();
        }
        files->Then(out);
        ASSERT_EQ(kind.importer(), Imported);
        // The copy is the row with the later date.
        const auto rows = db().SQLSelect(QStringLiteral("SELECT %1 from %2 WHERE Name = ? ORDER BY rowid")
                                             .arg(QString::fromLatin1(kind.identifier), table),
                                         {QString::fromUtf8(kind.record)});
        // One row for the drug, whose first row was deleted, and two for the pump, whose original
        // is still there. The rows come in rowid order, so for a pump one step forward leads to
        // the imported one.
        ASSERT_EQ(rows->RecordCount(), drug ? 1 : 2);
        if (!drug) rows->MoveNext();
        // The query selects a single column, and the index counts from 1.
        const QString copy = FieldValue::Text(rows->IdxField(1));
        // Picked by its identifier: a pump's copy carries the same name.
        responder->ThenChooseRowShowing(copy, 0, QStringLiteral("ActionButton"));
        files->Then(back);
        ASSERT_EQ(kind.exporter(), QString());
        EXPECT_EQ(Data(Envelope(back)).Value(QString::fromLatin1(kind.identifier)).toString(), copy);
        EXPECT_EQ(comparable(Data(Envelope(back)), {kind.identifier, "DateTime"}),
                  comparable(Data(Envelope(out)), {kind.identifier, "DateTime"}));
    }
}

// Runs a table of pump files, each with one fault, and after each checks the exact status, the row
// count and the popup. The cases share one window, so a case that did change something would also
// upset those after it.
TEST_F(RecordFileCommandsTest, BrokenPumpFilesChangeNothing)
{
    const QString pumpFile = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/SynchroMed II 40 ml (Pump).json");
    const QString drugFile = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json");
    // The file name also labels the case in a failure. The function writes the faulty file only
    // when its turn comes, and the status is the complete text expected back.
    struct Case {
        const char* file;
        std::function<void(const QString&)> make;
        QString status;
    };
    // One character more than the 32767 that a text may have, so it is the shortest text to be
    // refused.
    const QString longText(32768, u'x');
    const std::vector<Case> cases = {
        {"other application.json",
         [&](const QString& to) {
             // A file of another application or another type gets a status line of its own,
             // without the general failure line that Refused() puts in front.
             WriteEdited(pumpFile, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Application"), QStringLiteral("Other")); });
         },
         QStringLiteral("Error. File is from another application (Other).")},
        {"drug.json", [&](const QString& to) { WriteFile(to, ReadFile(drugFile)); }, QStringLiteral("Error. File type is incorrect (Drug).")},
        {"truncated.json", [&](const QString& to) { WriteFile(to, ReadFile(pumpFile).left(120)); },
         Refused(AboutTheFile(Path(QStringLiteral("truncated.json")), "holds no JSON object."))},
        {"data list.json",
         [&](const QString& to) {
             // "Data" is present but a list, so the refusal differs from that for a missing
             // member.
             WriteEdited(pumpFile, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Data"), QVariantList({1})); });
         },
         Refused(QStringLiteral("Data is not an object."))},
        {"no file type.json",
         [&](const QString& to) { WriteEdited(pumpFile, to, [](RecordDictionary& e) { e.Remove(QStringLiteral("File Type")); }); },
         Refused(QStringLiteral("File Type is missing."))},
        {"unknown column.json",
         [&](const QString& to) {
             WriteEdited(pumpFile, to, [](RecordDictionary& e) {
                 // A pump record refuses a member that is not one of its columns; a combination,
                 // by contrast, accepts one and ignores it.
                 EditData(e, [](RecordDictionary& d) { d.SetValue(QStringLiteral("Colour"), QStringLiteral("blue")); });
             });
         },
         Refused(QStringLiteral("Colour is not a member of a pump record."))},
        {"long model.json",
         [&](const QString& to) {
             WriteEdited(pumpFile, to, [&](RecordDictionary& e) {
                 EditData(e, [&](RecordDictionary& d) { d.SetValue(QStringLiteral("Model"), longText); });
             });
         },
         Refused(QStringLiteral("Model is longer than 32767 characters."))},
    };
    const QString selected = w->PumpPopupMenu()->Text();
    const int count = w->PumpPopupMenu()->count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QString::fromLatin1(c.file));
        c.make(path);
        files->Then(path);
        EXPECT_EQ(pumps().ImportPump(*w), c.status);
        // The test adds no pump, so these are the 8 that the library starts with.
        EXPECT_EQ(Rows("Pumps"), 8);
        EXPECT_EQ(w->PumpPopupMenu()->count(), count);
        EXPECT_EQ(w->PumpPopupMenu()->Text(), selected);
    }
}

// The same approach as for pumps, with a stored combination that also has an unsaved edit on
// screen. A refused file may disturb neither the edit nor the stored row.
TEST_F(RecordFileCommandsTest, BrokenCombinationFilesChangeNothing)
{
    const QString good = Path(QStringLiteral("good.json"));
    StoreCombination(QStringLiteral("Standard"), QStringLiteral("i"));
    ASSERT_EQ(ExportCombination(QStringLiteral("Standard"), good), QString());
    // With the field at 3 and the stored dose at 2.5, a window that was quietly reloaded from the
    // database would be noticed as well.
    Type(w->DesiredDoseTextField(0), QStringLiteral("3"));

    const QString drugFile = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json");
    struct Case {
        const char* file;
        std::function<void(const QString&)> make;
        QString status;
    };
    const QString longName(32768, u'x');
    const std::vector<Case> cases = {
        {"other application.json",
         [&](const QString& to) {
             WriteEdited(good, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Application"), QStringLiteral("Other")); });
         },
         QStringLiteral("Error. File is from another application (Other).")},
        {"drug.json", [&](const QString& to) { WriteFile(to, ReadFile(drugFile)); },
         QStringLiteral("Error. File type is incorrect (Drug).")},
        {"truncated.json", [&](const QString& to) { WriteFile(to, ReadFile(good).left(200)); },
         Refused(AboutTheFile(Path(QStringLiteral("truncated.json")), "holds no JSON object."))},
        {"empty.json", [&](const QString& to) { WriteFile(to, QByteArray()); }, Refused(AboutTheFile(Path(QStringLiteral("empty.json")), "holds no JSON object."))},
        {"data list.json",
         [&](const QString& to) {
             WriteEdited(good, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Data"), QVariantList({1, 2})); });
         },
         Refused(QStringLiteral("Data is not an object."))},
        {"no database version.json",
         [&](const QString& to) { WriteEdited(good, to, [](RecordDictionary& e) { e.Remove(QStringLiteral("Database Version")); }); },
         Refused(QStringLiteral("Database Version is missing."))},
        {"no dose column.json",
         [&](const QString& to) {
             WriteEdited(good, to, [](RecordDictionary& e) {
                 // Columns are expected even for rows without a drug: row 5 is empty in this
                 // combination, yet its dose may not be left out.
                 EditData(e, [](RecordDictionary& d) { d.Remove(QStringLiteral("DrugDose5")); });
             });
         },
         Refused(QStringLiteral("DrugDose5 is missing."))},
        {"long name.json",
         [&](const QString& to) {
             WriteEdited(good, to, [&](RecordDictionary& e) {
                 EditData(e, [&](RecordDictionary& d) { d.SetValue(QStringLiteral("Name"), longName); });
             });
         },
         Refused(QStringLiteral("Name is longer than 32767 characters."))},
        // A drug limit without bound would be shown and saved as one.
        {"infinite maximum.json",
         [&](const QString& to) {
             WriteEdited(good, to, [](RecordDictionary& e) {
                 EditData(e, [](RecordDictionary& d) { d.SetValue(QStringLiteral("DrugMaximumDose0"), QStringLiteral("INF")); });
             });
         },
         Refused(QStringLiteral("DrugMaximumDose0 is not a number."))},
        {"huge dose.json",
         [&](const QString& to) {
             QByteArray bytes = ReadFile(good);
             // The old value is unknown here, so it is moved to a new member instead of being cut
             // out: "DrugDose1":0 would become "DrugDose1":1e999,"Was":0. The number is beyond the
             // double range, and the refusal names the column that holds it.
             bytes.replace("\"DrugDose1\":", "\"DrugDose1\":1e999,\"Was\":");
             WriteFile(to, bytes);
         },
         Refused(QStringLiteral("DrugDose1 is not a number."))},
        {"nested out of range.json",
         [&](const QString& to) {
             QByteArray bytes = ReadFile(good);
             // The number sits in a list under a member that is no column, so no column can be
             // blamed and the refusal is about the file as a whole.
             bytes.replace("\"Data\":{", "\"Data\":{\"Extra\":[1e999],");
             WriteFile(to, bytes);
         },
         Refused(AboutTheFile(Path(QStringLiteral("nested out of range.json")), "holds a number out of range."))},
    };
    const QStringList before = Screen();
    const std::int32_t drugsBefore = Rows("Drugs");
    const RecordPtr stored = Row(QStringLiteral("SELECT * from MedicationCombinations"));
    ASSERT_TRUE(stored && w->CurrentMedicationCombinationDictionary);
    // Held as a pointer so that the loop can check two things: that the window still has the same
    // dictionary object, and that nobody changed its contents in place.
    const RecordPtr dictionary = w->CurrentMedicationCombinationDictionary;
    ASSERT_EQ(*dictionary, *stored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QString::fromLatin1(c.file));
        c.make(path);
        files->Then(path);
        EXPECT_EQ(combinations().ImportMedicationCombination(*w), c.status);
        EXPECT_EQ(Screen(), before);
        EXPECT_EQ(w->CurrentMedicationCombinationDictionary, dictionary);
        EXPECT_EQ(*dictionary, *stored);
        // Neither flag appears in the texts of Screen(), so they are checked separately; a refused
        // import has to leave both as a working window has them.
        EXPECT_TRUE(w->allowDrugToBeSelected);
        EXPECT_FALSE(w->SuppressCalculations);
        EXPECT_EQ(Rows("MedicationCombinations"), 1);
        EXPECT_EQ(*Row(QStringLiteral("SELECT * from MedicationCombinations")), *stored);
        EXPECT_EQ(Rows("Drugs"), drugsBefore);
    }

    // A member that is no column is carried along and ignored.
    const QString extra = Path(QStringLiteral("extra.json"));
    // This import succeeds and replaces what the window shows, so it has to come after the loop,
    // whose comparisons need the old state.
    WriteEdited(good, extra, [](RecordDictionary& e) {
        EditData(e, [](RecordDictionary& d) { d.SetValue(QStringLiteral("Colour"), QStringLiteral("blue")); });
    });
    files->Then(extra);
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), Imported);

    // Cancelled: nothing at all. A file gone since it was chosen is told.
    files->Then(QString());
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), QString());
    files->Then(Path(QStringLiteral("gone.json")));
    EXPECT_EQ(combinations().ImportMedicationCombination(*w), Refused(AboutTheFile(Path(QStringLiteral("gone.json")), "is no longer there.")));
}

// The shipped pumps share names and information ("Synchromed II" with a 20
// ml and a 40 ml reservoir): the export's pick list names each as its popup
// does, so no two rows look the same and the one chosen is the one exported.
TEST_F(RecordFileCommandsTest, ThePumpExportListTellsPumpsOfOneNameApart)
{
    w->SetPumpPopupMenu(false, QString());
    QStringList popupRows;
    for (int row = 0; row < w->PumpPopupMenu()->count(); ++row) popupRows << w->PumpPopupMenu()->itemText(row);
    // Without a shared name among the pumps the test would pass without proving anything, so that
    // is asserted before the lists are compared.
    const auto sameNames = db().SQLSelect(QStringLiteral("SELECT Name from Pumps GROUP BY Name HAVING count(*) > 1"));
    ASSERT_GE(sameNames->RecordCount(), 1) << "the shipped pumps share a name";

    QStringList listed;
    responder->Then([&](QDialog& dialog) {
        // A null here means another dialog opened than the pick list. The assertion then leaves
        // only this answer and not the test, and the list stays empty.
        auto* sheet = qobject_cast<OpenByNameInfoWindow*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        for (int row = 0; row < sheet->ChoicesListbox()->topLevelItemCount(); ++row)
            listed << sheet->ChoicesListbox()->topLevelItem(row)->text(1);
        // Cancelling after reading the rows ends the export with an empty status and asks for no
        // file.
        ScriptedDialogResponder::Press(dialog, QStringLiteral("CancelButton"));
    });
    EXPECT_EQ(pumps().ExportPump(*w), QString());
    // Only the texts are compared, so both lists are sorted and a difference in order does not
    // count.
    listed.sort();
    popupRows.sort();
    EXPECT_EQ(listed, popupRows);
    // A set drops duplicates, so its size equals that of the list only if all rows differ.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size()) << "two rows look the same";

    // The 40 ml one chosen is the 40 ml one written.
    const QString path = Path(QStringLiteral("pump.json"));
    ThenPick(QStringLiteral("Medtronic Synchromed II (40 ml reservoir)"));
    files->Then(path);
    ASSERT_EQ(pumps().ExportPump(*w), QString());
    EXPECT_EQ(Data(Envelope(path)).Value(QStringLiteral("ReservoirVolume")).toInt(), 40);
    // The proposed file name comes from the pump's name alone, so the 20 ml and the 40 ml pump
    // propose the same one.
    EXPECT_EQ(files->Proposed.last(), u"Synchromed II (Pump).json");
}

// A pump's flags are read as the program writes them, so every pump it
// exports imports again: the shipped ones (no default, with and without a
// PTM) and ones the library marked default or not.
TEST_F(RecordFileCommandsTest, EveryPumpTheProgramExportsImportsAgainWithItsFlags)
{
    AddPump(QStringLiteral("Maker"), QStringLiteral("Default"), QStringLiteral("D1"), false, 0.5, 20, true);
    AddPump(QStringLiteral("Maker"), QStringLiteral("Other"), QStringLiteral("O1"), true, 0.5, 20, false);
    w->SetPumpPopupMenu(false, QString());
    QStringList listed;
    // The labels are collected before the loop because each import adds a pump to the library. A
    // pump is picked before its own copy exists, so its label still fits one row only.
    for (int row = 0; row < w->PumpPopupMenu()->count(); ++row) listed << w->PumpPopupMenu()->itemText(row);
    // The 8 pumps the library starts with and the 2 added above.
    ASSERT_EQ(listed.size(), 10);

    QSet<QString> flagsSeen;
    for (const QString& pump : listed) {
        SCOPED_TRACE(pump.toStdString());
        const QString path = Path(QStringLiteral("pump.json"));
        ThenPick(pump);
        files->Then(path);
        ASSERT_EQ(pumps().ExportPump(*w), QString());
        const RecordDictionary exported = Data(Envelope(path));
        for (const QString& flag : {QStringLiteral("HasPTM"), QStringLiteral("DefaultPump")}) {
            const QVariant value = exported.Value(flag);
            // What the program writes there: null or the number 1 or 0.
            EXPECT_TRUE(!value.isValid() || (FieldValue::IsWholeNumber(value) && (value.toInt() == 0 || value.toInt() == 1)))
                << flag.toStdString() << " " << JSONValue::Text(value).toStdString();
            // Gathers texts such as "HasPTM=1" or "DefaultPump=null". The set is compared at the
            // end, so the test fails if the pumps at hand no longer cover one of the values.
            flagsSeen.insert(flag + u'=' + (value.isValid() ? JSONValue::Text(value) : QStringLiteral("null")));
        }
        files->Then(path);
        ASSERT_EQ(pumps().ImportPump(*w), Imported);
        // The window's pump is the imported row: its PTM as the file's, never the default.
        const RecordPtr row = Row(QStringLiteral("SELECT HasPTM, DefaultPump from Pumps WHERE PumpID = ?"), {w->CurrentPumpID});
        ASSERT_TRUE(row);
        EXPECT_EQ(FieldValue::Boolean(row->Value(QStringLiteral("HasPTM"))),
                  FieldValue::Boolean(exported.Value(QStringLiteral("HasPTM"))));
        // Holds for each pump, including the one whose file says DefaultPump 1: an import does not
        // take over the default.
        EXPECT_FALSE(FieldValue::Boolean(row->Value(QStringLiteral("DefaultPump"))));
    }
    // Each flag was met with each value the program writes.
    EXPECT_EQ(flagsSeen, QSet<QString>({QStringLiteral("HasPTM=0"), QStringLiteral("HasPTM=1"), QStringLiteral("DefaultPump=null"),
                                        QStringLiteral("DefaultPump=0"), QStringLiteral("DefaultPump=1")}));
}

// Goes through the menu routing instead of calling the helpers, so it covers the wiring from item
// to command and the messages shown to the user. It runs inside the event loop with the window
// visible and in front, and brings the window back to the front before each further command.
TEST_F(RecordFileCommandsTest, TheDrugAndPumpMenusReachTheCommands)
{
    const QString drugPath = Path(QStringLiteral("menu drug.json")), pumpPath = Path(QStringLiteral("menu pump.json"));
    const std::int32_t drugsBefore = Rows("Drugs"), pumpsBefore = Rows("Pumps");
    RunInEventLoop([&] {
        w->show();
        Activate();
        app().EnableMenus(true);
        for (QAction* item : {DrugExport(), DrugImport(), PumpExport(), PumpImport()})
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

        ThenPick(QStringLiteral("Ziconitide"));
        files->Then(drugPath);
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("DrugExport")));
        // A fatal assertion, because last() on an empty list is not allowed. It leaves the lambda
        // only, not the test function.
        ASSERT_FALSE(files->Proposed.isEmpty());
        EXPECT_EQ(files->Proposed.last(), u"Ziconitide (Drug).json");
        EXPECT_EQ(Data(Envelope(drugPath)).Value(QStringLiteral("Name")).toString(), u"Ziconitide");

        // The library holds the drug: the import is refused and says so.
        Activate();
        files->Then(drugPath);
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("DrugImport")));
        EXPECT_EQ(responder->SeenMessages().last(),
                  Refused(QStringLiteral("The drug library already holds a drug named \"Ziconitide\".  "
                                          "Please give this drug another name.")));
        EXPECT_EQ(Rows("Drugs"), drugsBefore);
        // Once it does not, the file brings it back.
        db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Ziconitide'"));
        db().TransactionCommit();
        Activate();
        files->Then(drugPath);
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("DrugImport")));
        EXPECT_EQ(responder->SeenMessages().last(), Imported);
        // One row was deleted and one imported, so the count is back where it started.
        EXPECT_EQ(Rows("Drugs"), drugsBefore);
        EXPECT_EQ(db().SQLSelect(QStringLiteral("SELECT DrugID from Drugs WHERE Name = 'Ziconitide'"))->RecordCount(), 1);

        Activate();
        ThenPick(QStringLiteral("Flowonics  Prometra (20 ml reservoir)"));
        files->Then(pumpPath);
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("PumpExport")));
        EXPECT_EQ(files->Proposed.last(), u"Prometra (Pump).json");
        const QString exported = Data(Envelope(pumpPath)).Value(QStringLiteral("PumpID")).toString();
        EXPECT_EQ(exported.size(), 32);

        Activate();
        files->Then(pumpPath);
        responder->ThenPress(QStringLiteral("OK"));
        EXPECT_TRUE(Menu::Instance().Route(QStringLiteral("PumpImport")));
        EXPECT_EQ(responder->SeenMessages().last(), Imported);
        EXPECT_EQ(Rows("Pumps"), pumpsBefore + 1);
        // The imported copy is the calculator's pump now.
        EXPECT_EQ(w->PumpPopupMenu()->Text(), u"Flowonics  Prometra (20 ml reservoir)");
        EXPECT_FALSE(w->CurrentPumpID.isEmpty());
        // The popup text is the same for original and copy, so the identifier is what shows that
        // the copy was selected.
        EXPECT_NE(w->CurrentPumpID, exported);
        // Three imports opened a file: the refused drug, the accepted drug and the pump. With the
        // two exports that makes the five type lists checked below.
        EXPECT_EQ(files->OpenAsked, 3);
        // Every open and save dialog was given the record-file type.
        EXPECT_EQ(files->TypesAsked, QStringList(5, QStringLiteral("text/json")));
        // Answers left over would mean that an expected dialog never came, and unexpected ones
        // that a dialog came without an answer.
        EXPECT_TRUE(responder->AllAnswered());
        EXPECT_TRUE(responder->Unexpected().isEmpty());
    });
}

// Besides the written-out faults, one case is generated for each member of the envelope by leaving
// that member out. The last step imports the untouched file, which shows that the snapshots do
// react to an import.
TEST_F(RecordFileCommandsTest, BrokenDrugFilesChangeNothing)
{
    const QString drugFile = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json");
    // A combination in progress, whose popups a completed import would refill.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("2.5"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Choose(2, QStringLiteral("Clonidine"));
    Type(w->DesiredDoseTextField(2), QStringLiteral("0.15"));
    SetPumpBlock(40, 25, 6);

    struct Case {
        QString file;
        std::function<void(const QString&)> make;
        QString status;
    };
    const QString longName(32768, u'x');
    std::vector<Case> cases = {
        {QStringLiteral("other application.json"),
         [&](const QString& to) {
             WriteEdited(drugFile, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Application"), QStringLiteral("Other")); });
         },
         QStringLiteral("Error. File is from another application (Other).")},
        {QStringLiteral("truncated.json"), [&](const QString& to) { WriteFile(to, ReadFile(drugFile).left(150)); },
         Refused(AboutTheFile(Path(QStringLiteral("truncated.json")), "holds no JSON object."))},
        {QStringLiteral("data list.json"),
         [&](const QString& to) {
             WriteEdited(drugFile, to, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Data"), QVariantList({1})); });
         },
         Refused(QStringLiteral("Data is not an object."))},
        {QStringLiteral("long name.json"),
         [&](const QString& to) {
             WriteEdited(drugFile, to, [&](RecordDictionary& e) {
                 EditData(e, [&](RecordDictionary& d) { d.SetValue(QStringLiteral("Name"), longName); });
             });
         },
         Refused(QStringLiteral("Name is longer than 32767 characters."))},
    };
    // Every member of the envelope is needed, "Application" and "File Type"
    // included: a file without them is no record file of another kind.
    const RecordDictionary envelope = Envelope(drugFile);
    // Fixes how many cases the loop adds, 10 on top of the 4 above, so a member added to or
    // dropped from the format is noticed here.
    ASSERT_EQ(envelope.Count(), 10);
    for (const QString& member : envelope.Keys()) {
        // The member is captured by value because the keys exist only during this loop, while the
        // case runs in the next one. The file path is captured by reference, as it lives until the
        // end of the test.
        cases.push_back({QStringLiteral("no ") + member + QStringLiteral(".json"),
                         [&drugFile, member](const QString& to) {
                             WriteEdited(drugFile, to, [&member](RecordDictionary& e) { e.Remove(member); });
                         },
                         Refused(member + QStringLiteral(" is missing."))});
    }

    auto window = [&] { return WindowState(); };
    auto library = [&] { return TableRows("Drugs"); };
    // Taken after the cases are built and before the first one runs, so both snapshots show the
    // state that each refused file has to leave untouched.
    const QStringList windowBefore = window();
    const QStringList libraryBefore = library();
    ASSERT_FALSE(libraryBefore.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = Path(c.file);
        c.make(path);
        files->Then(path);
        EXPECT_EQ(drugs().ImportDrug(*w), c.status);
        EXPECT_EQ(library(), libraryBefore);
        EXPECT_EQ(window(), windowBefore);
    }

    // The file the cases were made from is taken, and refills the popups:
    // the table tests the breaks, and would see an import.
    files->Then(drugFile);
    // The file's drug is spelled Ziconotide and the library's own is Ziconitide, so the refusal of
    // names already held does not apply and a row is added.
    EXPECT_EQ(drugs().ImportDrug(*w), Imported);
    EXPECT_EQ(library().size(), libraryBefore.size() + 1);
    EXPECT_NE(window(), windowBefore);
}

// Figures that no field can show, and dependent drugs without the
// independent drug whose rate they follow: no user can type them.
TEST_F(RecordFileCommandsTest, FilesNoFieldCouldShowAreRefusedBeforeAnythingChanges)
{
    const QString combination = Fixture("Standard (Medication Combination).json");
    const QString drug = Fixture("Ziconotide (Drug).json");
    const QString pump = Fixture("SynchroMed II 40 ml (Pump).json");
    // Unlike the other tables this one holds no code: file, member and value are enough to make
    // the case, and the fault is the part of the message that follows the member's name.
    struct Case {
        QString file;
        const char* member;
        QVariant value;
        // What follows the member's name on the refusal's second line.
        const char* fault;
    };
    const QString nan = QStringLiteral("NAN"), selectDrug = QStringLiteral("<Select Drug>");
    const char* belowZero = " is below 0.";
    const char* aboveField = " is above 9999.9999.";
    const char* notANumber = " is not a number.";
    const char* noIndependentDrug = " names none.";
    // The limit applies to the value and not to its rounded form: 9999.99996 is just above
    // 9999.9999 and would show as 10000.0000 with four decimals. A reservoir takes 9999 at most,
    // so 9999.5 is too much. Figures given as text, such as "-5", are judged like numbers, and the
    // placeholder for no drug counts in any letter case.
    const std::vector<Case> cases = {
        {combination, "DrugDose0", -5, belowZero},
        {combination, "DrugConcentration0", 1e300, aboveField},
        {combination, "DrugMaximumDose1", nan, notANumber},
        {combination, "DrugDose2", 10000, aboveField},
        {combination, "DrugStartingDose3", QStringLiteral("-5"), belowZero},
        {combination, "DrugMaximumConcentration2", QStringLiteral("1e300"), aboveField},
        {combination, "DrugCommerciallyAvailable1", 9999.99996, aboveField},
        {combination, "DrugDose6", -0.5, belowZero},
        {combination, "Drug0", selectDrug, noIndependentDrug},
        {combination, "Drug0", QStringLiteral("<select drug>"), noIndependentDrug},
        {combination, "Drug0", QString(), noIndependentDrug},
        {drug, "MaximumDose", -5, belowZero},
        {drug, "MaximumConcentration", 1e300, aboveField},
        {drug, "StartingDose", nan, notANumber},
        {drug, "CommerciallyAvailable", 10000, aboveField},
        {drug, "MaximumDose", QStringLiteral("-5"), belowZero},
        {drug, "StartingDose", 9999.99996, aboveField},
        {drug, "Name", selectDrug, " may not be <Select Drug>."},
        {drug, "Name", QStringLiteral("<SELECT drug>"), " may not be <SELECT drug>."},
        {pump, "InfusionRate", -5, belowZero},
        {pump, "InfusionRate", 1e300, aboveField},
        {pump, "ReservoirVolume", nan, notANumber},
        {pump, "ReservoirVolume", 10000, " is above 9999."},
        {pump, "ReservoirVolume", 9999.5, " is above 9999."},
        {pump, "InfusionRate", QStringLiteral("10000"), aboveField},
        {pump, "ReservoirVolume", -5, belowZero},
    };
    // A combination on screen, so the window has something to lose.
    StoreCombination(QStringLiteral("On screen"), QStringLiteral("i"));
    const QStringList windowBefore = WindowState();
    const QStringList drugsBefore = TableRows("Drugs"), pumpsBefore = TableRows("Pumps");
    const QStringList combinationsBefore = TableRows("MedicationCombinations");
    ASSERT_EQ(combinationsBefore.size(), 1);
    for (const Case& c : cases) {
        const QString member = QString::fromLatin1(c.member);
        SCOPED_TRACE((QFileInfo(c.file).fileName() + u' ' + member + u'=' + c.value.toString()).toStdString());
        const QString path = Path(QStringLiteral("refused.json"));
        WriteEdited(c.file, path, [&](RecordDictionary& e) {
            EditData(e, [&](RecordDictionary& d) {
                // Setting a member that does not exist would add it, and the file could then be
                // refused for a reason that has nothing to do with the case.
                ASSERT_TRUE(d.HasKey(member));
                d.SetValue(member, c.value);
            });
        });
        // A dependent drug without the independent drug is told by the first
        // row that names one.
        const QString named = c.fault == noIndependentDrug ? QStringLiteral("Drug1 names a drug, but Drug0") : member;
        EXPECT_EQ(ImportByType(path), Refused(named + QString::fromLatin1(c.fault)));
        EXPECT_EQ(WindowState(), windowBefore);
        EXPECT_EQ(TableRows("Drugs"), drugsBefore);
        EXPECT_EQ(TableRows("Pumps"), pumpsBefore);
        EXPECT_EQ(TableRows("MedicationCombinations"), combinationsBefore);
    }

    // The largest figures the fields show, and zero, are taken.
    struct Boundary {
        QString file;
        QList<std::pair<const char*, QVariant>> values;
        std::function<void()> check;
    };
    // Each of these imports succeeds and changes window or library, so they come after the refused
    // cases, whose snapshots they would invalidate.
    const std::vector<Boundary> boundaries = {
        {combination,
         {{"DrugCommerciallyAvailable0", 9999.9999}, {"DrugDose1", 0}, {"DrugMaximumDose2", 9999.9999},
          {"DrugStartingDose2", QStringLiteral("9999.9999")}},
         [&] {
             EXPECT_EQ(w->DrugCommerciallyAvailable.value(0), 9999.9999);
             EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Bupivacaine");
             EXPECT_EQ(w->DesiredDoseTextField(1)->value(), 0.0);
             EXPECT_EQ(w->DrugStartingDose.value(2), 9999.9999);
         }},
        {drug,
         {{"MaximumDose", 9999.9999}, {"StartingDose", 0}, {"Name", QStringLiteral("Ziconotide <Select Drug>")}},
         [&] {
             // Only a name that consists of the placeholder is refused; one that merely contains
             // it is a name like any other.
             EXPECT_TRUE(Row(QStringLiteral("SELECT * from Drugs WHERE Name = 'Ziconotide <Select Drug>' "
                                            "AND MaximumDose = 9999.9999 AND StartingDose = 0")));
         }},
        // The longest text a text field holds is taken whole; one more character is refused.
        {pump,
         {{"ReservoirVolume", 9999}, {"InfusionRate", 9999.9999}, {"Model", QString(32767, u'x')}},
         [&] {
             // The length is counted by the database, which shows that the text was stored whole
             // and not cut to some shorter size.
             EXPECT_TRUE(Row(QStringLiteral("SELECT * from Pumps WHERE length(Model) = 32767")));
             EXPECT_EQ(w->ReservoirVolume()->text(), u"9999");
             ASSERT_TRUE(w->CurrentPumpDictionary);
             EXPECT_EQ(FieldValue::Double(w->CurrentPumpDictionary->Value(QStringLiteral("InfusionRate"))), 9999.9999);
         }},
    };
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(QFileInfo(b.file).fileName().toStdString());
        const QString path = Path(QStringLiteral("boundary.json"));
        WriteEdited(b.file, path, [&](RecordDictionary& e) {
            EditData(e, [&](RecordDictionary& d) {
                for (const auto& [member, value] : b.values) d.SetValue(QString::fromLatin1(member), value);
            });
        });
        EXPECT_EQ(ImportByType(path), Imported);
        b.check();
    }
    // The drug file's row, and Baclofen, which the combination brought along.
    EXPECT_EQ(TableRows("Drugs").size(), drugsBefore.size() + 2);
    EXPECT_EQ(TableRows("Pumps").size(), pumpsBefore.size() + 1);
}

// A row a file leaves without a name holds no drug: the import never adds a
// nameless drug to the library.
TEST_F(RecordFileCommandsTest, ARowWithoutANameImportsAsARowWithoutADrug)
{
    const QString path = Path(QStringLiteral("unnamed rows.json"));
    WriteEdited(Fixture("Standard (Medication Combination).json"), path, [&](RecordDictionary& e) {
        EditData(e, [&](RecordDictionary& d) {
            // An empty text and one of two blanks are both tried, since a check for emptiness
            // alone would let the second through as a drug named by blanks.
            d.SetValue(QStringLiteral("Drug6"), QString());
            d.SetValue(QStringLiteral("Drug7"), QStringLiteral("  "));
        });
    });
    const QStringList drugsBefore = TableRows("Drugs");
    EXPECT_EQ(ImportByType(path), Imported);
    for (int row : {6, 7}) {
        EXPECT_TRUE(MainWindow::IsSelectDrug(w->DrugPopupMenu(row)->Text())) << row;
        EXPECT_FALSE(w->RowHasDrug(row)) << row;
    }
    // trim() catches names of any number of blanks, so neither of the two rows can have slipped
    // in.
    EXPECT_FALSE(Row(QStringLiteral("SELECT * from Drugs WHERE trim(Name) = ''")));
    EXPECT_LE(TableRows("Drugs").size(), drugsBefore.size() + 1) << "at most the file's Baclofen comes along";
}

TEST_F(RecordFileCommandsTest, BlankNamesWithoutAnIndependentDrugAreRowsWithoutADrug)
{
    // A blank name loads as no drug, so it is no dependent drug either: the
    // file holds no drug at all and imports.
    const QString path = Path(QStringLiteral("blank rows.json"));
    WriteEdited(Fixture("Standard (Medication Combination).json"), path, [&](RecordDictionary& e) {
        EditData(e, [&](RecordDictionary& d) {
            // Row 0 is without a drug and so are all the others. With a real name left in Drug1
            // the same file would be refused, because a dependent drug needs the independent one.
            d.SetValue(QStringLiteral("Drug0"), QStringLiteral("<Select Drug>"));
            for (int row = 1; row < 8; ++row) d.SetValue(QStringLiteral("Drug%1").arg(row), QStringLiteral("   "));
        });
    });
    EXPECT_EQ(ImportByType(path), Imported);
    for (int row = 0; row < 8; ++row) EXPECT_FALSE(w->RowHasDrug(row)) << row;
}

// Three exports to show what becomes of the target: one that runs out of room, one to a path that
// is a folder, and one that completes and replaces the earlier file.
TEST_F(RecordFileCommandsTest, AFailedExportSaysSoAndKeepsTheEarlierFile)
{
    StoreCombination(QStringLiteral("Standard"), QStringLiteral("i"));
    const QString path = Path(QStringLiteral("earlier.json"));
    WriteFile(path, QByteArray(4096, 'e'));
    {
        // The new file is larger than the file system lets be written.
        FileSizeLimit limit(1024);
        const QString status = ExportCombination(QStringLiteral("Standard"), path);
        EXPECT_TRUE(status.startsWith(u"Error.")) << status.toStdString();
    }
    // All 4096 bytes are still there, which an export that emptied the target before writing would
    // not manage.
    EXPECT_EQ(ReadFile(path), QByteArray(4096, 'e'));

    EXPECT_TRUE(ExportCombination(QStringLiteral("Standard"), folder.path()).startsWith(u"Error."));
    // Replacing an earlier file is what a completed export does.
    EXPECT_EQ(ExportCombination(QStringLiteral("Standard"), path), QString());
    EXPECT_TRUE(ReadFile(path).startsWith("{\""));
}

// A drug exported and imported again is refused while the library holds
// it: two rows of one name would be listed alike. Imported once the library
// lacks it, it is a drug of its own, dated by its import.
TEST_F(RecordFileCommandsTest, ADrugImportedWhileTheLibraryHoldsItIsRefusedElseItIsANewRow)
{
    AddDrug(QStringLiteral("Ziconotide \"α\" O'Neil"), 0.1, 0.0192, 0.0012);
    const QString path = Path(QStringLiteral("drug.json"));
    ThenPick(QStringLiteral("Ziconotide \"α\" O'Neil"));
    files->Then(path);
    EXPECT_EQ(drugs().ExportDrug(*w), QString());
    EXPECT_EQ(files->Proposed.last(), u"Ziconotide \"α\" O'Neil (Drug).json");
    const RecordDictionary data = Data(Envelope(path));
    EXPECT_EQ(data.Value(QStringLiteral("MaximumDose")).toDouble(), 0.1);

    Choose(0, QStringLiteral("Morphine"));
    Type(w->ConcentrationTextField(0), QStringLiteral("10"));
    Choose(1, QStringLiteral("Clonidine"));
    // The two refill intervals are kept as one text, to show later that refilling the popups did
    // not disturb the calculation.
    const QString refills = w->RefillIntervalWithoutPTM()->text() + u'|' + w->RefillIntervalWithPTM()->text();
    const int drugsBefore = Rows("Drugs");
    files->Then(path);
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuDrugImport();
    EXPECT_EQ(responder->SeenMessages().last(),
              Refused(QStringLiteral("The drug library already holds a drug named \"Ziconotide \"α\" "
                                      "O'Neil\".  Please give this drug another name.")));
    EXPECT_EQ(Rows("Drugs"), drugsBefore);

    db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = ?"), {QStringLiteral("Ziconotide \"α\" O'Neil")});
    db().TransactionCommit();
    w->SetDrugPopupMenu();
    // Moves the scripted clock on by a minute, so the time of the import differs from the time the
    // drug was first stored and the date check below can tell them apart.
    clock->Time = clock->Time.addSecs(60);
    files->Then(path);
    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuDrugImport();
    EXPECT_EQ(responder->SeenMessages().last(), Imported);
    const auto rows = db().SQLSelect(QStringLiteral("SELECT * from Drugs WHERE Name = ? ORDER BY DateTime"),
                                     {QStringLiteral("Ziconotide \"α\" O'Neil")});
    ASSERT_EQ(rows->RecordCount(), 1);
    const RecordPtr copy = rows->CurrentRecord();
    // The file carries the old identifier, but the new row gets one of its own.
    EXPECT_NE(FieldValue::Text(copy->Value(QStringLiteral("DrugID"))), data.Value(QStringLiteral("DrugID")).toString());
    EXPECT_EQ(FieldValue::Text(copy->Value(QStringLiteral("DateTime"))), AppConstants::GetSQLDateTimeString())
        << "dated by its import";
    // The values the user entered must come back as they were; identifier and date are left out
    // because the import sets them anew. Both sides are compared as text, one from the database
    // and one from the JSON file.
    for (const char* column : {"Info", "MaximumConcentration", "MaximumDose", "StartingDose", "CommerciallyAvailable"}) {
        EXPECT_EQ(FieldValue::Text(copy->Value(QString::fromLatin1(column))),
                  JSONValue::Text(data.Value(QString::fromLatin1(column))))
            << column;
    }
    // The popups list it, and were refilled keeping the rows' drugs.
    EXPECT_EQ(w->DrugPopupMenu(0)->findText(QStringLiteral("Ziconotide \"α\" O'Neil")), 8);
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Clonidine");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text() + u'|' + w->RefillIntervalWithPTM()->text(), refills);
}

// Collects drug files that are refused for their content, then one that is odd but acceptable. The
// count is followed throughout: unchanged by the refusals, one higher after the accepted file, and
// unchanged again by the empty record.
TEST_F(RecordFileCommandsTest, DrugFilesTheLibraryCannotTake)
{
    const QString fixture = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/Ziconotide (Drug).json");
    const QString pumpFile = QStringLiteral(TAVRIN_TEST_DATA_DIR "/records/SynchroMed II 40 ml (Pump).json");
    std::int32_t before = Rows("Drugs");

    files->Then(pumpFile);
    EXPECT_EQ(drugs().ImportDrug(*w), QStringLiteral("Error. File type is incorrect (Pump)."));
    const QString unknown = Path(QStringLiteral("unknown column.json"));
    WriteEdited(fixture, unknown, [](RecordDictionary& e) {
        // A member name with a quote and SQL in it is treated as any unknown name, and the refusal
        // repeats it in full.
        EditData(e, [](RecordDictionary& d) { d.SetValue(QStringLiteral("Colour\"; DROP TABLE Drugs; --"), 1); });
    });
    files->Then(unknown);
    EXPECT_EQ(drugs().ImportDrug(*w), Refused(QStringLiteral("Colour\"; DROP TABLE Drugs; -- is not a member of a drug record.")));
    files->Then(Path(QStringLiteral("gone.json")));
    EXPECT_EQ(drugs().ImportDrug(*w), Refused(AboutTheFile(Path(QStringLiteral("gone.json")), "is no longer there.")));
    // Limits that are no finite number, as texts, as numbers past the
    // double range, or nested where no text can hold them.
    const QByteArray bytes = ReadFile(fixture);
    // The edits work on bytes because some of the results, such as 1e999, could not be produced by
    // writing a dictionary out again.
    struct Edit {
        QByteArray from, to;
        const char* reason;
    };
    const QList<Edit> edits = {
        {"\"MaximumDose\":0.0192", "\"MaximumDose\":\"INF\"", "MaximumDose is not a number."},
        {"\"MaximumConcentration\":0.1", "\"MaximumConcentration\":\"-INF\"", "MaximumConcentration is not a number."},
        {"\"StartingDose\":0.0024", "\"StartingDose\":\"NAN\"", "StartingDose is not a number."},
        {"\"MaximumDose\":0.0192", "\"MaximumDose\":1e999", "MaximumDose is not a number."},
        // A list or an object is no text: its JSON text would be stored as one.
        {"\"Info\":\"N-type calcium channel blocker\",\"Max", "\"Info\":{\"x\":[1e999]},\"Max", "Info is not a text."},
        {"\"Info\":\"N-type calcium channel blocker\",\"Max", "\"Info\":[1,2],\"Max", "Info is not a text."},
        {"\"Name\":\"Ziconotide\",\"Info\":\"N", "\"Name\":[\"Ziconotide\"],\"Info\":\"N", "Name is not a text."},
    };
    for (const auto& [from, to, reason] : edits) {
        QByteArray edited = bytes;
        edited.replace(from, to);
        // A replacement that finds nothing leaves the bytes as they were. This stops the test if
        // the fixture's text no longer contains the part to be replaced, since the good file would
        // then be imported.
        ASSERT_NE(edited, bytes) << from.constData();
        const QString path = Path(QStringLiteral("limits.json"));
        WriteFile(path, edited);
        files->Then(path);
        EXPECT_EQ(drugs().ImportDrug(*w), Refused(QString::fromLatin1(reason))) << to.constData();
    }
    EXPECT_EQ(Rows("Drugs"), before);
    // The same file with a number where a text goes is taken, the number as its text.
    QByteArray numberInfo = bytes;
    // The number is written as 12.50 but stored as the text "12.5", so it is the value that is
    // turned into text and not the characters of the file.
    numberInfo.replace("\"Info\":\"N-type calcium channel blocker\",\"Max", "\"Info\":12.50,\"Max");
    WriteFile(Path(QStringLiteral("number info.json")), numberInfo);
    files->Then(Path(QStringLiteral("number info.json")));
    EXPECT_EQ(drugs().ImportDrug(*w), Imported);
    EXPECT_EQ(Rows("Drugs"), before + 1);
    EXPECT_TRUE(Row(QStringLiteral("SELECT * from Drugs WHERE Info = '12.5' AND MaximumDose = 0.0192")));
    // Keeps the expected count right after the one accepted import.
    ++before;

    // An empty record has no name, nor limits the calculator could work with.
    const QString empty = Path(QStringLiteral("empty data.json"));
    // With nothing in "Data" every column is missing; the refusal names just one of them, the
    // name.
    WriteEdited(fixture, empty, [](RecordDictionary& e) { e.SetValue(QStringLiteral("Data"), JSONValue::FromObject(JSONValue::NewObject())); });
    files->Then(empty);
    EXPECT_EQ(drugs().ImportDrug(*w), Refused(QStringLiteral("Name is missing.")));
    EXPECT_EQ(Rows("Drugs"), before);
    EXPECT_FALSE(Row(QStringLiteral("SELECT * from Drugs WHERE Name IS NULL")));
    EXPECT_EQ(drugs().ShareEmailDrugNOTUSED(*w), QString());
}

// The pump exported here is the default and its file says so, which makes it the case where an
// import could produce a second default.
TEST_F(RecordFileCommandsTest, AnImportedPumpIsSelectedButNeverTheDefault)
{
    const QString id = AddPump(QStringLiteral("Medtronic"), QStringLiteral("Pump \"Ω\""), QStringLiteral("M/1"), true, 0.5, 35,
                               true);
    w->SetPumpPopupMenu(false, QString());
    const QString path = Path(QStringLiteral("pump.json"));
    ThenPick(QStringLiteral("Medtronic Pump \"Ω\" (M/1)"));
    files->Then(path);
    EXPECT_EQ(pumps().ExportPump(*w), QString());
    EXPECT_EQ(files->Proposed.last(), u"Pump \"Ω\" (Pump).json");
    EXPECT_EQ(Data(Envelope(path)).Value(QStringLiteral("DefaultPump")).toInt(), 1);

    files->Then(path);
    EXPECT_EQ(pumps().ImportPump(*w), Imported);
    // The 8 pumps the library starts with, the one added above and the imported copy.
    EXPECT_EQ(Rows("Pumps"), 10);
    EXPECT_NE(w->CurrentPumpID, id);
    ASSERT_TRUE(w->CurrentPumpDictionary);
    // The window keeps the pump's identifier and its record separately, so the two are checked
    // against each other.
    EXPECT_EQ(FieldValue::Text(w->CurrentPumpDictionary->Value(QStringLiteral("PumpID"))), w->CurrentPumpID);
    EXPECT_EQ(w->PumpPopupMenu()->Text(), u"Medtronic Pump \"Ω\" (M/1)");
    EXPECT_EQ(w->ReservoirVolume()->text(), u"35");
    const RecordPtr copy = Row(QStringLiteral("SELECT * from Pumps WHERE PumpID = ?"), {w->CurrentPumpID});
    ASSERT_TRUE(copy);
    EXPECT_FALSE(FieldValue::Boolean(copy->Value(QStringLiteral("DefaultPump"))));
    EXPECT_EQ(copy->Value(QStringLiteral("ReservoirVolume")), 35);
    EXPECT_EQ(copy->Value(QStringLiteral("InfusionRate")), 0.5);
    EXPECT_EQ(copy->Value(QStringLiteral("Model")).toString(), u"M/1");
    // Exactly one default is left. The copy was shown not to be it, so the import has neither
    // added a default nor taken the mark away from the pump that had it.
    EXPECT_EQ(
        db().SQLSelect(QStringLiteral("SELECT PumpID from Pumps WHERE DefaultPump = 1"))->RecordCount(), 1);
}

// A name made of digits could turn into a number on its way through JSON or the database. The
// library's row is deleted before the import, so the one found at the end is the row made from the
// file.
TEST_F(RecordFileCommandsTest, ANumericNameStaysTheTextItWas)
{
    AddDrug(QStringLiteral("123"), 1.0, 0.5, 1.0);
    const QString path = Path(QStringLiteral("123.json"));
    ThenPick(QStringLiteral("123"));
    files->Then(path);
    ASSERT_EQ(drugs().ExportDrug(*w), QString());
    db().SQLExecute(QStringLiteral("DELETE FROM Drugs WHERE Name = '123'"));
    db().TransactionCommit();
    files->Then(path);
    ASSERT_EQ(drugs().ImportDrug(*w), Imported);
    EXPECT_EQ(db().SQLSelect(QStringLiteral("SELECT Name from Drugs WHERE Name = '123'"))->RecordCount(), 1);
}

}  // namespace
