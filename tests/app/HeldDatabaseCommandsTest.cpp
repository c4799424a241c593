#include "app/App.h"
#include "base/FieldValue.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "dialogs/MessageWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "printing/PrintCommands.h"
#include "printing/PrintFixture.h"
#include "support/ForeignLock.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"
#include "widgets/ListBox.h"
#include "widgets/Menu.h"
#include "widgets/PopupMenu.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The database's lock wait in this test; the program's own is five seconds.
constexpr int Allowance = 400;
const QString InUse = QStringLiteral("The database is in use by another program.");

QString Busy(const QString& text)
{
    return text + u'\n' + InUse;
}

// The row of the list whose name column reads the text; -1 when none does.
int RowOf(ListBox* list, const QString& name)
{
    for (int row = 0; row < list->ListCount(); ++row) {
        if (list->Cell(row, 1) == name) return row;
    }
    return -1;
}

// One request of the user: a menu command, a button of a library window,
// a choice in a popup, the main window's close.
struct Request {
    QString name;
    // With the database free, before anything is noted: the windows the
    // request needs, in the state it needs them.
    std::function<void()> prepare;
    // The request as the user makes it, the answers to its windows scripted.
    std::function<void()> held;
    // Everything the user is told while another program holds the database.
    QStringList heldTold;
    // How the windows stand afterwards; none: exactly as they were.
    std::function<void()> heldAfter;
    // The same once the other program has let go; none when the request did
    // its work while the database was held.
    std::function<void()> free = {};
    QStringList freeTold = {};
    std::function<void()> freeAfter = {};
};

// Another program holds the database with BEGIN EXCLUSIVE, so not even a
// read gets through: every command of the File, Drug and Pump menus, every
// button of both library windows, a choice in every drug popup and in the
// pump popup, and the main window's close each do their work or say why,
// within one lock wait: the waits are counted, not timed. None shows an empty
// list for a table it could not read, and once the other program lets go
// nothing is lost (the file and the windows are as they were) and the same
// request works.
class HeldDatabaseCommandsTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        w->show();
        Activate(w);
        db().Waits().SetMilliseconds(Allowance);
        // Beside the application's watcher (the wait cursor), how many
        // statements waited: the allowance is shared, so once one has waited
        // it out the rest fail without a wait, and a second wait in one
        // request is a second allowance, whatever the clock says.
        const LockWait::Watcher shown = db().Waits().CurrentWatcher();
        db().Waits().SetWatcher([this, shown](bool waiting) {
            if (shown) shown(waiting);
            if (waiting) ++waits;
        });

        // A drug the library lacks, in a combination file.
        AddDrug(QStringLiteral("Baclofen"), 1.0, 0.1, 2.0);
        Choose(0, QStringLiteral("Baclofen"));
        Type(w->ConcentrationTextField(0), QStringLiteral("1"));
        SaveAs(QStringLiteral("With baclofen"));
        ExportTo(QStringLiteral("With baclofen"), Path("baclofen.json"));
        Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
        Execute(QStringLiteral("DELETE FROM MedicationCombinations WHERE Name = 'With baclofen'"));
        responder->ThenPress(QStringLiteral("OK"));  // row 0 loses Baclofen
        w->SetDrugPopupMenu();

        // The combination every request starts from, another one, and the
        // files of a combination, a drug and a pump that the library holds.
        Choose(0, QStringLiteral("Morphine"));
        Type(w->DesiredDoseTextField(0), QStringLiteral("2"));
        Type(w->ConcentrationTextField(0), QStringLiteral("10"));
        Choose(1, QStringLiteral("Clonidine"));
        Type(w->DesiredDoseTextField(1), QStringLiteral("0.1"));
        SaveAs(QStringLiteral("Held"));
        SaveAs(QStringLiteral("Other"));
        ExportTo(QStringLiteral("Held"), Path("held.json"));
        responder->ThenChooseRowShowing(QStringLiteral("Morphine"), 1, QStringLiteral("ActionButton"));
        files->Then(Path("morphine.json"));
        ASSERT_EQ(app().DrugHelper()->ExportDrug(*w), QString());
        // The library takes no drug it holds already: the file to import
        // names another.
        QFile exported(Path("morphine.json"));
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        QByteArray renamed = exported.readAll();
        ASSERT_TRUE(renamed.contains("\"Name\":\"Morphine\""));
        renamed.replace("\"Name\":\"Morphine\"", "\"Name\":\"Morphine imported\"");
        QFile imported(Path("imported drug.json"));
        ASSERT_TRUE(imported.open(QIODevice::WriteOnly) && imported.write(renamed) == renamed.size());
        imported.close();
        responder->ThenChooseRowShowing(QStringLiteral("Flowonics  Prometra (20 ml reservoir)"), 1,
                                        QStringLiteral("ActionButton"));
        files->Then(Path("pump.json"));
        ASSERT_EQ(app().PumpHelper()->ExportPump(*w), QString());
        ASSERT_TRUE(QFile::exists(Path("held.json")) && QFile::exists(Path("morphine.json"))
                    && QFile::exists(Path("pump.json")) && QFile::exists(Path("baclofen.json")));
        EXPECT_TRUE(responder->AllAnswered());
    }
    void TearDown() override
    {
        other.Release();
        CloseLibraries();
        CloseMessageWindows();
        PrintFixture::TearDown();
    }

    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QVariant Stored(const QString& select)
    {
        const auto rows = db().SQLSelect(select);
        return rows && !rows->AtEnd() ? rows->IdxField(1) : QVariant();
    }

    void SaveAs(const QString& name)
    {
        responder->Then([name](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), name);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
        ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombinationAs(*w, false),
                  QStringLiteral("Success. Medication combination saved"));
    }
    void ExportTo(const QString& name, const QString& path)
    {
        responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton"));
        files->Then(path);
        ASSERT_EQ(app().MedicationCombinationHelper()->ExportMedicationCombination(*w), QString());
    }

    // The spare drug and pump the library windows change and delete; each
    // request finds them as they were made.
    void MakeSpares()
    {
        if (Stored(QStringLiteral("SELECT count(*) from Drugs WHERE Name = 'Spare'")).toInt() == 0)
            AddDrug(QStringLiteral("Spare"), 10.0, 1.0, 5.0);
        if (Stored(QStringLiteral("SELECT count(*) from Pumps WHERE Name = 'Spare'")).toInt() == 0) {
            AddPump(QStringLiteral("Acme"), QStringLiteral("Spare"), QStringLiteral("S1"), true, 1.0, 20);
            w->SetPumpPopupMenu(false, QString());
        }
        Execute(QStringLiteral("UPDATE Drugs SET MaximumDose = 10 WHERE Name = 'Spare'"));
        Execute(QStringLiteral("UPDATE Pumps SET ReservoirVolume = 20 WHERE Name = 'Spare'"));
        w->SetPumpPopupMenu(false, QString());
        Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = '<New Drug>'"));
        Execute(QStringLiteral("DELETE FROM Pumps WHERE Name = '<New Pump>'"));
    }

    // Every request starts here: no other window, the stored combination
    // "Held" open in the main window with its dose changed.
    void Reset()
    {
        other.Release();
        CloseLibraries();
        CloseMessageWindows();
        MakeSpares();
        Activate(w);
        responder->ThenChooseRowShowing(QStringLiteral("Held"), 1, QStringLiteral("ActionButton"));
        ASSERT_EQ(app().MedicationCombinationHelper()->OpenMedicationCombination(*w), QString());
        Type(w->DesiredDoseTextField(0), QStringLiteral("3"));
        ASSERT_TRUE(w->CurrentMedicationCombinationChanged);
        ASSERT_EQ(w->windowTitle(), u"Held");
    }

    static void CloseLibraries()
    {
        if (LibraryWindow* drugs = ManageDrugsWindow::Existing()) drugs->CloseWindow();
        if (LibraryWindow* pumps = ManagePumpsWindow::Existing()) pumps->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void CloseMessageWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* message = qobject_cast<MessageWindow*>(window); message && message->isVisible()) message->OK()->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the user was told since: the modal windows' texts, then the
    // messages shown without blocking, which are closed.
    QStringList Told(qsizetype since)
    {
        QStringList told = responder->SeenMessages().mid(since) + ShownMessageWindows();
        CloseMessageWindows();
        return told;
    }

    // Every row of every table, as the file holds it.
    QStringList Tables()
    {
        QStringList rows;
        for (const char* table : {"AdminParameters", "Drugs", "Pumps", "MedicationCombinations"}) {
            const auto all = db().SQLSelect(QStringLiteral("SELECT * from %1 ORDER BY rowid").arg(QLatin1String(table)));
            EXPECT_TRUE(all) << table;
            if (!all) continue;
            for (; !all->AtEnd(); all->MoveNext()) {
                const RecordPtr row = all->CurrentRecord();
                QStringList values;
                for (qsizetype i = 0; i < row->Count(); ++i) values.append(FieldValue::Text(row->ValueAt(i)));
                rows.append(QLatin1String(table) + u':' + values.join(u'|'));
            }
        }
        return rows;
    }

    // Both library windows as they stand: mode, buttons, selection, form and
    // every listed row.
    static QStringList Libraries()
    {
        QStringList shown;
        for (LibraryWindow* library : {static_cast<LibraryWindow*>(ManageDrugsWindow::Existing()),
                                       static_cast<LibraryWindow*>(ManagePumpsWindow::Existing())}) {
            if (!library) {
                shown << QStringLiteral("closed");
                continue;
            }
            shown << QString::number(library->isVisible()) << library->ActionPushButton()->text();
            for (QPushButton* button : {library->ActionPushButton(), library->CancelPushButton(), library->NewPushButton(),
                                        library->DeletePushButton(), library->DonePushButton()})
                shown << QString::number(button->isEnabled());
            shown << QString::number(library->List()->ListIndex()) << QString::number(library->List()->isEnabled())
                  << library->Name()->text() << library->SelectedRecordID;
            for (int row = 0; row < library->List()->ListCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < library->List()->columnCount(); ++column)
                    cells.append(library->List()->Cell(row, column));
                shown << cells.join(u'|');
            }
        }
        return shown;
    }
    // No library window is shown with an empty list.
    static void NoEmptyList()
    {
        for (LibraryWindow* library : OpenWindows<LibraryWindow>())
            EXPECT_GT(library->List()->ListCount(), 0) << library->windowTitle().toStdString();
    }

    // The user's hands.
    void Route(const char* item)
    {
        Activate(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : static_cast<QWidget*>(w));
        EXPECT_TRUE(Menu::Instance().Route(QString::fromLatin1(item)))
            << item << " front " << (Menu::FrontWindow() ? Menu::FrontWindow()->metaObject()->className() : "none") << " "
            << (Menu::FrontWindow() ? Menu::FrontWindow()->windowTitle().toStdString() : "");
    }
    static void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void TypeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void ChooseRow(ListBox* list, const QString& name)
    {
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->Cell(row, 1) != name) continue;
            QTreeWidgetItem* item = list->topLevelItem(row);
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            return;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    static LibraryWindow* Library(bool drugs)
    {
        return drugs ? static_cast<LibraryWindow*>(ManageDrugsWindow::Existing())
                     : static_cast<LibraryWindow*>(ManagePumpsWindow::Existing());
    }
    void OpenLibrary(bool drugs)
    {
        Route(drugs ? "DrugManageAllDrugs" : "PumpManageAllPumps");
        ASSERT_TRUE(Library(drugs) && Library(drugs)->isVisible());
    }
    // The spare record, chosen and being edited with a change not yet saved.
    void EditSpare(bool drugs)
    {
        LibraryWindow* library = Library(drugs);
        ChooseRow(library->List(), QStringLiteral("Spare"));
        Click(library->ActionPushButton());
        ASSERT_EQ(library->ActionPushButton()->text(), u"Update");
        auto* field = qobject_cast<QLineEdit*>(library->Control(drugs ? QStringLiteral("MaximumDose")
                                                                         : QStringLiteral("ReservoirVolume")));
        TypeInto(field, QStringLiteral("30"));
    }
    // The spare record saved with a change: the window has changed the library.
    void SaveSpare(bool drugs)
    {
        EditSpare(drugs);
        Click(Library(drugs)->ActionPushButton());
        ASSERT_EQ(Library(drugs)->ActionPushButton()->text(), u"Edit");
        ASSERT_TRUE(Library(drugs)->anythingChanged);
    }
    void NewRecord(bool drugs)
    {
        responder->ThenPress(QStringLiteral("OK"));
        Click(Library(drugs)->NewPushButton());
    }

    QList<Request> MenuRequests();
    QList<Request> LibraryRequests(bool drugs);
    QList<Request> PopupRequests();

    ForeignLock other;
    QTemporaryDir folder;
    // The lock waits taken since it was last set to 0.
    int waits = 0;
    // The main window and the printed files before the held request.
    QStringList windowBefore;
    qsizetype pdfsBefore = 0;
};

QList<Request> HeldDatabaseCommandsTest::MenuRequests()
{
    const QString changed = QStringLiteral("Medication combination in this window was changed.  ");
    auto yes = [this] { responder->ThenPress(QStringLiteral("OK")); };
    auto ok = [this] { responder->ThenPress(QStringLiteral("OK")); };
    auto pick = [this](const QString& name) {
        responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton"));
    };
    auto name = [this](const QString& text) {
        responder->Then([text](QDialog& sheet) {
            ScriptedDialogResponder::Type(sheet, QStringLiteral("NameField"), text);
            ScriptedDialogResponder::Press(sheet, QStringLiteral("SaveButton"));
        });
    };

    return {
        {"File > New", {},
         [=, this] { yes(); Route("FileNew"); },
         {changed + "Make a new one anyway?"},
         [this] {
             EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
             EXPECT_TRUE(w->NoDrugsSelected());
         }},
        {"File > Open", {},
         [=, this] { yes(); ok(); Route("FileOpen"); },
         {changed + "Open another one anyway?", Busy("Error. Medication combination not opened")}, {},
         [=, this] { yes(); pick("Other"); Route("FileOpen"); },
         {changed + "Open another one anyway?", "Open medication combination..."},
         [this] { EXPECT_EQ(w->windowTitle(), u"Other"); }},
        {"File > Save", {},
         [=, this] { ok(); Route("FileSave"); },
         {Busy("Error. medication combination not saved")}, {},
         [=, this] { ok(); Route("FileSave"); },
         {"Success. medication combination saved"},
         [this] {
             EXPECT_EQ(Stored("SELECT DrugDose0 from MedicationCombinations WHERE Name = 'Held'").toDouble(), 3.0);
             // The stored dose every request starts from again.
             Execute(QStringLiteral("UPDATE MedicationCombinations SET DrugDose0 = 2 WHERE Name = 'Held'"));
         }},
        {"File > Save As", {},
         [=, this] { name("Copy"); ok(); Route("FileSaveAs"); },
         {"Save medication combination as...", Busy("Error. Medication combination not saved")}, {},
         [=, this] { name("Copy"); ok(); Route("FileSaveAs"); },
         {"Save medication combination as...", "Success. Medication combination saved"},
         [this] { EXPECT_EQ(Stored("SELECT count(*) from MedicationCombinations WHERE Name = 'Copy'").toInt(), 1); }},
        // The stored row is in memory, and its drugs in the library.
        {"File > Revert to Saved", {},
         [=, this] { yes(); Route("FileReverttoSaved"); },
         {"Revert to saved?"},
         [this] {
             EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.0000");
             EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
         }},
        {"File > Delete", {},
         [=, this] { ok(); Route("FileDelete"); },
         {Busy("Error. Medication combination not deleted")}, {},
         [=, this] { pick("Other"); ok(); Route("FileDelete"); },
         {"Delete medication combination...", "Success. Medication combination deleted"},
         [this] {
             EXPECT_EQ(Stored("SELECT count(*) from MedicationCombinations WHERE Name = 'Other'").toInt(), 0);
             SaveAs(QStringLiteral("Other"));
         }},
        // A file whose drugs the library holds needs no database.
        {"File > Import", {},
         [=, this] { yes(); files->Then(Path("held.json")); ok(); Route("FileImport"); },
         {changed + "Import another one anyway?", "Success. File imported properly."},
         [this] {
             EXPECT_EQ(w->windowTitle(), u"Unsaved Medication Combination");
             EXPECT_EQ(w->DesiredDoseTextField(0)->text(), u"2.0000");
         }},
        // One that names a drug the library lacks adds it first: held, the
        // window keeps its combination.
        {"File > Import (a drug the library lacks)", {},
         [=, this] { yes(); files->Then(Path("baclofen.json")); ok(); Route("FileImport"); },
         {changed + "Import another one anyway?", Busy("Error. File failed to import properly.")}, {},
         [=, this] { yes(); files->Then(Path("baclofen.json")); ok(); Route("FileImport"); },
         {changed + "Import another one anyway?", "Success. File imported properly."},
         [this] {
             EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Baclofen");
             Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Baclofen'"));
             CloseMessageWindows();
         }},
        {"File > Export", {},
         [=, this] { ok(); Route("FileExport"); },
         {Busy("Error. Medication combination not exported")}, {},
         [=, this] { pick("Held"); files->Then(Path("again.json")); Route("FileExport"); },
         {"Export medication combination..."},
         [this] { EXPECT_TRUE(QFile::exists(Path("again.json"))); }},
        {"File > Page Setup", {},
         [=, this] { Route("FilePageSetup"); }, {},
         [this] { EXPECT_NE(app().CurrentPrinterSetup(), nullptr); }},
        {"File > Print Window", {},
         [=, this] { Route("FilePrintWindow"); }, {},
         [this] {
             EXPECT_FALSE(printing->Written.isEmpty());
             EXPECT_EQ(w->windowTitle(), u"Held");
         }},
        {"File > Print Medication Report", {},
         [=, this] { responder->ThenPress(QStringLiteral("PrintButton")); Route("FilePrintMedicationReport"); },
         {PrintCommands::ProviderPrompt()},
         [this] { EXPECT_FALSE(printing->Written.isEmpty()); }},
        // An empty report would read as an empty library.
        {"File > Print Drugs", {},
         [=, this] { ok(); Route("FilePrintDrugs"); },
         {Busy("Error. Drug library not printed")},
         [this] {
             EXPECT_EQ(printing->Written.size(), pdfsBefore) << "nothing printed";
             EXPECT_EQ(WholeWindow(), windowBefore);
         },
         [=, this] { Route("FilePrintDrugs"); }, {},
         [this] { EXPECT_TRUE(PdfPages(printing->Written.last()).join(u' ').contains(u"Spare")); }},
        // The pumps the main window read.
        {"File > Print Pumps", {},
         [=, this] { Route("FilePrintPumps"); }, {},
         [this] { EXPECT_TRUE(PdfPages(printing->Written.last()).join(u' ').contains(u"Spare")); }},
        {"Drug > Import", {},
         [=, this] { files->Then(Path("imported drug.json")); ok(); Route("DrugImport"); },
         {Busy("Error. File failed to import properly.")}, {},
         [=, this] { files->Then(Path("imported drug.json")); ok(); Route("DrugImport"); },
         {"Success. File imported properly."},
         [this] {
             EXPECT_EQ(Stored("SELECT count(*) from Drugs WHERE Name = 'Morphine imported'").toInt(), 1);
             Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Morphine imported'"));
             w->SetDrugPopupMenu();
         }},
        {"Drug > Export", {},
         [=, this] { ok(); Route("DrugExport"); },
         {Busy("Error. Drug not exported")}, {},
         [=, this] { pick("Spare"); files->Then(Path("spare drug.json")); Route("DrugExport"); },
         {"Export drug..."},
         [this] { EXPECT_TRUE(QFile::exists(Path("spare drug.json"))); }},
        // The library never opens on an empty list.
        {"Drug > Manage All Drugs", {},
         [=, this] { ok(); Route("DrugManageAllDrugs"); },
         {Busy("Error with getting drugs.")}, {},
         [=, this] { Route("DrugManageAllDrugs"); }, {},
         [this] {
             ASSERT_TRUE(ManageDrugsWindow::Existing() && ManageDrugsWindow::Existing()->isVisible());
             EXPECT_EQ(ManageDrugsWindow::Existing()->List()->ListCount(), Stored("SELECT count(*) from Drugs").toInt());
         }},
        {"Pump > Import", {},
         [=, this] { files->Then(Path("pump.json")); ok(); Route("PumpImport"); },
         {Busy("Error. File failed to import properly.")}, {},
         [=, this] { files->Then(Path("pump.json")); ok(); Route("PumpImport"); },
         {"Success. File imported properly."},
         [this] { EXPECT_EQ(Stored("SELECT count(*) from Pumps WHERE Name = 'Prometra'").toInt(), 2); }},
        {"Pump > Export", {},
         [=, this] { ok(); Route("PumpExport"); },
         {Busy("Error. Pump not exported")}, {},
         [=, this] { pick("Acme Spare (S1)"); files->Then(Path("spare pump.json")); Route("PumpExport"); },
         {"Export pump..."},
         [this] { EXPECT_TRUE(QFile::exists(Path("spare pump.json"))); }},
        {"Pump > Manage All Pumps", {},
         [=, this] { ok(); Route("PumpManageAllPumps"); },
         {Busy("Error with getting pumps.")}, {},
         [=, this] { Route("PumpManageAllPumps"); }, {},
         [this] {
             ASSERT_TRUE(ManagePumpsWindow::Existing() && ManagePumpsWindow::Existing()->isVisible());
             EXPECT_EQ(ManagePumpsWindow::Existing()->List()->ListCount(), Stored("SELECT count(*) from Pumps").toInt());
         }},
        // The close box or Close Window asks first; No keeps the window.
        {"the main window's close", {},
         [=, this] { responder->ThenPress(QStringLiteral("Cancel")); Route("FileCloseWindow"); },
         {changed + "Close window anyway?"}, {}},
    };
}

QList<Request> HeldDatabaseCommandsTest::LibraryRequests(bool drugs)
{
    const QString noun = drugs ? QStringLiteral("drug") : QStringLiteral("pump");
    const QString where = drugs ? QStringLiteral("the drug library") : QStringLiteral("the pump library");
    const QString library = drugs ? QStringLiteral("Error reading the drug library") : QStringLiteral("Error reading the pump library");
    auto ok = [this] { responder->ThenPress(QStringLiteral("OK")); };
    auto open = [this, drugs] { OpenLibrary(drugs); };
    auto lib = [drugs] { return Library(drugs); };
    // The library window is gone and the main window is as it was.
    auto closed = [this, drugs] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Library(drugs), nullptr);
        EXPECT_EQ(WholeWindow(), windowBefore);
    };
    auto gone = [drugs] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Library(drugs), nullptr);
    };
    const QString unfinished = drugs ? QStringLiteral("<New Drug>") : QStringLiteral("<New Pump>");
    const QString table = drugs ? QStringLiteral("Drugs") : QStringLiteral("Pumps");

    return {
        {where + ": choosing a row", open,
         [=, this] { ChooseRow(lib()->List(), QStringLiteral("Spare")); }, {},
         [=, this] {
             EXPECT_EQ(lib()->Name()->text(), u"Spare");
             EXPECT_TRUE(lib()->ActionPushButton()->isEnabled());
         }},
        {where + ": Edit", [=, this] { open(); ChooseRow(lib()->List(), QStringLiteral("Spare")); },
         [=, this] { Click(lib()->ActionPushButton()); }, {},
         [=, this] { EXPECT_EQ(lib()->ActionPushButton()->text(), u"Update"); }},
        {where + ": Update", [=, this] { open(); EditSpare(drugs); },
         [=, this] { ok(); Click(lib()->ActionPushButton()); },
         {Busy("Error with updating " + noun + ".")}, {},
         [=, this] { Click(lib()->ActionPushButton()); }, {},
         [=, this] {
             EXPECT_EQ(lib()->ActionPushButton()->text(), u"Edit");
             EXPECT_EQ(Stored(QStringLiteral("SELECT %1 from %2 WHERE Name = 'Spare'")
                                  .arg(drugs ? QStringLiteral("MaximumDose") : QStringLiteral("ReservoirVolume"), table))
                           .toDouble(),
                       30.0);
         }},
        {where + ": Cancel", [=, this] { open(); EditSpare(drugs); },
         [=, this] { Click(lib()->CancelPushButton()); }, {},
         [=, this] {
             EXPECT_EQ(lib()->ActionPushButton()->text(), u"Edit");
             EXPECT_EQ(lib()->Name()->text(), u"Spare");
         }},
        // Cancel discards the unfinished new record, which needs the database.
        {where + ": Cancel of a new record", [=, this] { open(); NewRecord(drugs); },
         [=, this] { ok(); Click(lib()->CancelPushButton()); },
         {Busy("Error with deleting " + noun + ".")},
         [=, this] {
             EXPECT_EQ(lib()->ActionPushButton()->text(), u"Edit");
             EXPECT_GE(RowOf(lib()->List(), unfinished), 0) << "still listed, as it is still stored";
         },
         [=, this] {
             ChooseRow(lib()->List(), unfinished);
             Click(lib()->ActionPushButton());
             Click(lib()->CancelPushButton());
         },
         {},
         [=, this] {
             EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from %1 WHERE Name = '%2'").arg(table, unfinished)).toInt(), 0);
             EXPECT_EQ(RowOf(lib()->List(), unfinished), -1);
         }},
        {where + ": New", open,
         [=, this] { ok(); ok(); Click(lib()->NewPushButton()); },
         {"This will create a new blank " + noun + " record.", Busy("Error with getting new " + noun + ".")}, {},
         [=, this] { ok(); Click(lib()->NewPushButton()); },
         {"This will create a new blank " + noun + " record."},
         [=, this] {
             EXPECT_EQ(lib()->Name()->text(), unfinished);
             Click(lib()->CancelPushButton());
         }},
        {where + ": Delete", [=, this] { open(); ChooseRow(lib()->List(), QStringLiteral("Spare")); },
         [=, this] { ok(); ok(); ok(); Click(lib()->DeletePushButton()); },
         {"Are you sure you want to delete this " + noun + "?", "Are you absolutely sure?", Busy("Error with deleting " + noun + ".")},
         {},
         [=, this] { ok(); ok(); Click(lib()->DeletePushButton()); },
         {"Are you sure you want to delete this " + noun + "?", "Are you absolutely sure?"},
         [=, this] {
             EXPECT_EQ(RowOf(lib()->List(), QStringLiteral("Spare")), -1);
             EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) from %1 WHERE Name = 'Spare'").arg(table)).toInt(), 0);
         }},
        {where + ": Done", open,
         [=, this] { Click(lib()->DonePushButton()); }, {}, closed},
        {where + ": Done while a change is being edited", [=, this] { open(); EditSpare(drugs); },
         [=, this] { ok(); Click(lib()->DonePushButton()); },
         {"Data in this window was changed.  Close window anyway?"}, closed},
        // After a saved change the main window's popups are filled again: a
        // library that cannot be read leaves them, and the combination, as
        // they were.
        {where + ": Done after a saved change", [=, this] { open(); SaveSpare(drugs); },
         [=, this] { Click(lib()->DonePushButton()); },
         {Busy(library)}, closed,
         [=, this] { open(); SaveSpare(drugs); Click(lib()->DonePushButton()); }, {},
         [=, this] {
             gone();
             EXPECT_EQ(w->windowTitle(), u"Held");
             EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
         }},
        {where + ": the close box after a saved change", [=, this] { open(); SaveSpare(drugs); },
         [=, this] { EXPECT_TRUE(lib()->close()); },
         {Busy(library)}, closed,
         [=, this] { open(); SaveSpare(drugs); EXPECT_TRUE(lib()->close()); }, {}, gone},
    };
}

QList<Request> HeldDatabaseCommandsTest::PopupRequests()
{
    QList<Request> requests;
    // A drug chosen in a row whose library row cannot be read is not put
    // there: the row keeps what it held.
    for (int row = 0; row < 8; ++row) {
        requests.append({QStringLiteral("choosing a drug in row %1").arg(row), {},
                         [this, row] {
                             responder->ThenPress(QStringLiteral("OK"));
                             Choose(row, QStringLiteral("Fentanyl"));
                         },
                         {Busy(QStringLiteral("Error with getting drug.  The row has been left as it was"))}, {},
                         [this, row] { Choose(row, QStringLiteral("Fentanyl")); }, {},
                         [this, row] {
                             EXPECT_EQ(w->DrugPopupMenu(row)->Text(), u"Fentanyl");
                             EXPECT_GT(w->DrugMaximumDose[row], 0.0);
                             EXPECT_TRUE(w->DesiredDoseTextField(row)->isEnabled());
                         }});
    }
    // The pumps are in memory.
    requests.append({QStringLiteral("choosing a pump"), {},
                     [this] { w->PumpPopupMenu()->SetListIndex(w->PumpPopupMenu()->FindRow(QStringLiteral("Acme Spare (S1)"))); },
                     {},
                     [this] {
                         EXPECT_EQ(w->PumpPopupMenu()->Text(), u"Acme Spare (S1)");
                         EXPECT_EQ(w->ReservoirVolume()->text(), u"20");
                     }});
    return requests;
}

TEST_F(HeldDatabaseCommandsTest, EveryRequestDoesItsWorkOrSaysWhyWithinOneLockWaitAndLosesNothing)
{
    const QList<Request> requests = MenuRequests() + LibraryRequests(true) + LibraryRequests(false) + PopupRequests();
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name.toStdString());
        Reset();
        if (HasFatalFailure()) return;
        if (request.prepare) request.prepare();
        if (HasFatalFailure()) return;
        CloseMessageWindows();
        const QStringList tables = Tables();
        const QStringList window = WholeWindow();
        const QStringList libraries = Libraries();
        windowBefore = window;
        pdfsBefore = printing->Written.size();

        ASSERT_TRUE(other.Take(db().DatabaseFilePath(), "BEGIN EXCLUSIVE"));
        const qsizetype seen = responder->SeenMessages().size();
        waits = 0;
        QElapsedTimer clock;
        clock.start();
        // As the user's click or key does.
        db().Waits().Renew();
        request.held();
        const qint64 took = clock.elapsed();
        const QStringList told = Told(seen);
        EXPECT_EQ(told, request.heldTold);
        // One lock wait where the database was needed, which the user is told
        // was in use, and none where it was not.
        const bool toldInUse =
            std::any_of(told.cbegin(), told.cend(), [](const QString& text) { return text.endsWith(InUse); });
        EXPECT_EQ(waits, toldInUse ? 1 : 0) << "lock waits taken";
        NoEmptyList();
        if (request.heldAfter) {
            request.heldAfter();
        } else {
            EXPECT_EQ(WholeWindow(), window);
            EXPECT_EQ(Libraries(), libraries);
        }
        EXPECT_TRUE(responder->AllAnswered());
        responder->Forget();
        std::printf("%-55s %d lock wait(s), answered in %5lld ms\n", qPrintable(request.name), waits, took);

        other.Release();
        EXPECT_EQ(Tables(), tables) << "the file holds what it held";
        if (request.free) {
            const qsizetype again = responder->SeenMessages().size();
            request.free();
            EXPECT_EQ(Told(again), request.freeTold);
            if (request.freeAfter) request.freeAfter();
            EXPECT_TRUE(responder->AllAnswered());
            responder->Forget();
        }
    }
    EXPECT_TRUE(responder->Unexpected().isEmpty()) << responder->Unexpected().join(u'\n').toStdString();
}

// The row chosen in a pick-by-name sheet is read whole once it is chosen:
// another program that takes the database meanwhile, or takes the row away,
// is told as well, in the command's own words, and nothing changes.
TEST_F(HeldDatabaseCommandsTest, ARowChosenByNameThatCannotBeReadIsTold)
{
    struct Pick {
        const char* item;
        const char* name;
        const char* table;
        const char* failed;
        const char* listed = nullptr;  // as the list shows it, where not by its name
    };
    const Pick picks[] = {
        {"FileOpen", "Other", "MedicationCombinations", "Error. Medication combination not opened"},
        {"FileDelete", "Other", "MedicationCombinations", "Error. Medication combination not deleted"},
        {"FileExport", "Other", "MedicationCombinations", "Error. Medication combination not exported"},
        {"DrugExport", "Spare", "Drugs", "Error. Drug not exported"},
        {"PumpExport", "Spare", "Pumps", "Error. Pump not exported", "Acme Spare (S1)"},
    };
    for (const Pick& pick : picks) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(pick.item) + (held ? ", the database held" : ", the row taken away"));
            Reset();
            if (HasFatalFailure()) return;
            if (Stored(QStringLiteral("SELECT count(*) from MedicationCombinations WHERE Name = 'Other'")).toInt() == 0) {
                SaveAs(QStringLiteral("Other"));
                Reset();
            }
            const QStringList window = WholeWindow();
            const QStringList tables = Tables();
            const qsizetype proposed = files->Proposed.size();
            const qsizetype seen = responder->SeenMessages().size();
            if (QLatin1String(pick.item) == u"FileOpen") responder->ThenPress(QStringLiteral("OK"));
            const QString path = db().DatabaseFilePath();
            responder->Then([&](QDialog& sheet) {
                // Another program, while the user looks at the list.
                if (held) {
                    ASSERT_TRUE(other.Take(path, "BEGIN EXCLUSIVE"));
                } else {
                    const QByteArray remove = QStringLiteral("DELETE FROM %1 WHERE Name = '%2'")
                                                  .arg(QLatin1String(pick.table), QLatin1String(pick.name))
                                                  .toUtf8();
                    ASSERT_TRUE(other.Take(path, remove.constData()));
                    other.Release();
                }
                auto* list = sheet.findChild<QTreeWidget*>();
                ASSERT_TRUE(list);
                for (int row = 0; row < list->topLevelItemCount(); ++row) {
                    if (list->topLevelItem(row)->text(1) == QLatin1String(pick.listed ? pick.listed : pick.name))
                        list->setCurrentItem(list->topLevelItem(row));
                }
                ScriptedDialogResponder::Press(sheet, QStringLiteral("ActionButton"));
            });
            responder->ThenPress(QStringLiteral("OK"));
            waits = 0;
            Route(pick.item);
            EXPECT_EQ(waits, held ? 1 : 0) << "lock waits taken";
            const QStringList told = Told(seen);
            ASSERT_FALSE(told.isEmpty());
            EXPECT_EQ(told.last(), QLatin1String(pick.failed) + u'\n'
                                       + (held ? InUse : QStringLiteral("It is no longer in the database.")));
            EXPECT_TRUE(responder->AllAnswered());
            responder->Forget();
            EXPECT_EQ(WholeWindow(), window);
            EXPECT_EQ(files->Proposed.size(), proposed) << "no file was asked for";
            other.Release();
            if (held) {
                EXPECT_EQ(Tables(), tables);
            }
        }
    }
}

}  // namespace
