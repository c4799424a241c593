#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "widgets/PopupMenu.h"
#include "data/DatabaseHelperClass.h"
#include "library/ManageDrugsWindow.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The library may hold "Morphine" and "morphine" side by side. Wherever the
// program finds a row's drug again by its name, the row keeps the very drug
// it was given, with that drug's own limits; letter case is ignored only when
// no drug has the exact name.

namespace {

class ExactDrugNameTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Sorted after every shipped name: capitals come first.
        AddDrug(QStringLiteral("morphine"), 0.5, 0.1, 2.0);
        Choose(0, QStringLiteral("morphine"));
        Choose(1, QStringLiteral("Morphine"));
        ExpectBothMorphines("chosen");
    }

    // Row 0 holds "morphine" (maximum 0.5), row 1 the shipped "Morphine" (15).
    void ExpectBothMorphines(const char* after)
    {
        EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"morphine") << after;
        EXPECT_EQ(w->DesiredDoseInfoLabel(0)->text(), u"Max=0.5 Starting=0.1") << after;
        EXPECT_EQ(w->DrugMaximumDose.value(0), 0.5) << after;
        EXPECT_EQ(w->ConcentrationInfoLabel()->text(), u"Max=2.0") << after;
        EXPECT_EQ(w->DrugPopupMenu(1)->Text(), u"Morphine") << after;
        EXPECT_EQ(w->DesiredDoseInfoLabel(1)->text(), u"Max=15.0 Starting=0.25") << after;
        EXPECT_EQ(w->DrugMaximumDose.value(1), 15.0) << after;
    }
    DatabaseHelperClass& db() { return *app().DatabaseHelper(); }
    int Drugs() { return db().GetRecordCount(QStringLiteral("Drugs")); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void ThenPick(const QString& name) { responder->ThenChooseRowShowing(name, 1, QStringLiteral("ActionButton")); }

    QTemporaryDir folder;
};

TEST_F(ExactDrugNameTest, DoneInTheDrugLibraryKeepsTheRowsVeryDrug)
{
    // A drug deleted behind the window shows that Done did refill the popups.
    AddDrug(QStringLiteral("Ketamine"), 1.0, 0.1, 1.0);
    Execute(QStringLiteral("DELETE FROM Drugs WHERE Name = 'Ketamine'"));
    const QString before = w->RateTextField()->text();
    RunInEventLoop([&] {
        ManageDrugsWindow* library = ManageDrugsWindow::Instance();
        library->show();
        responder->ThenPress(QStringLiteral("OK"));  // "This will create a new blank drug record."
        QTest::mouseClick(library->NewPushButton(), Qt::LeftButton);
        QTest::mouseClick(library->DonePushButton(), Qt::LeftButton);
        EXPECT_EQ(ManageDrugsWindow::Existing(), nullptr);
    });
    EXPECT_EQ(w->DrugPopupMenu(2)->FindRow(QStringLiteral("Ketamine")), -1) << "the popups were refilled";
    ExpectBothMorphines("Done");
    EXPECT_EQ(w->RateTextField()->text(), before);
}

TEST_F(ExactDrugNameTest, ADrugImportKeepsTheRowsVeryDrug)
{
    ThenPick(QStringLiteral("Clonidine"));
    files->Then(Path(QStringLiteral("clonidine.json")));
    ASSERT_EQ(app().DrugHelper()->ExportDrug(*w), QString());
    // Under a name the library does not hold, which it takes.
    QFile file(Path(QStringLiteral("clonidine.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray renamed = file.readAll().replace("\"Name\":\"Clonidine\"", "\"Name\":\"Clonidine 2\"");
    ASSERT_TRUE(file.resize(0) && file.write(renamed) == renamed.size());
    file.close();
    files->Then(Path(QStringLiteral("clonidine.json")));
    responder->ThenPress(QStringLiteral("OK"));  // the status sheet
    w->DoMenuDrugImport();
    ASSERT_EQ(responder->SeenMessages().last(), u"Success. File imported properly.");
    ExpectBothMorphines("a drug import");
}

TEST_F(ExactDrugNameTest, SavedThenOpenedOrImportedTheRowsKeepTheirVeryDrugs)
{
    const int drugs = Drugs();
    responder->ThenType(QStringLiteral("NameField"), QStringLiteral("Pair"), QStringLiteral("SaveButton"));
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. Medication combination saved"));
    ThenPick(QStringLiteral("Pair"));
    files->Then(Path(QStringLiteral("pair.json")));
    ASSERT_EQ(app().MedicationCombinationHelper()->ExportMedicationCombination(*w), QString());

    responder->ThenPress(QStringLiteral("OK"));  // "Make a new one anyway?"
    w->DoMenuFileNew();
    ThenPick(QStringLiteral("Pair"));
    w->DoMenuFileOpen();
    ASSERT_EQ(w->windowTitle(), u"Pair");
    ExpectBothMorphines("opening");

    responder->ThenPress(QStringLiteral("OK"));
    w->DoMenuFileNew();
    files->Then(Path(QStringLiteral("pair.json")));
    responder->ThenPress(QStringLiteral("OK"));  // the status sheet
    w->DoMenuFileImport();
    ASSERT_EQ(responder->SeenMessages().last(), u"Success. File imported properly.");
    ExpectBothMorphines("importing");
    EXPECT_EQ(Drugs(), drugs) << "both were found, none added";
}

// A drug renamed in the library leaves its row, even where another drug now
// carries its name in other letters: the row never takes that drug and its
// limits.
TEST_F(ExactDrugNameTest, ARenamedDrugIsNeverReplacedByAnotherOfTheSameLetters)
{
    Choose(2, QStringLiteral("Hydromorphone"));
    Execute(QStringLiteral("UPDATE Drugs SET Name = 'Hydromorphone HP' WHERE Name = 'Hydromorphone'"));
    responder->ThenPress(QStringLiteral("OK"));  // the rows taken out
    // Added as the library adds it: the popups are filled again.
    RunInEventLoop([&] { AddDrug(QStringLiteral("HYDROMORPHONE"), 2.0, 1.0, 50.0); });
    EXPECT_EQ(w->DrugPopupMenu(2)->Text(), u"<Select Drug>");
    EXPECT_EQ(w->DrugMaximumDose.value(2), 0.0) << "never HYDROMORPHONE's 2.0";
    ASSERT_EQ(responder->SeenMessages().size(), 1);
    EXPECT_TRUE(responder->SeenMessages().last().contains(QStringLiteral("Row 2: Hydromorphone")));
    ExpectBothMorphines("a refill");
}

// Two drugs may share one name (a drug file imported twice): the row takes
// the one chosen, with its own limits, and keeps it through a refill.
TEST_F(ExactDrugNameTest, OfTwoDrugsOfOneNameTheRowKeepsTheOneChosen)
{
    AddDrug(QStringLiteral("Ketorolac"), 0.5, 0.1, 1.5);
    AddDrug(QStringLiteral("Ketorolac"), 0.25, 0.05, 0.75);
    PopupMenu* popup = w->DrugPopupMenu(2);
    QList<int> rows;
    for (int index = 0; index < popup->count(); ++index)
        if (popup->itemText(index) == u"Ketorolac") rows.append(index);
    ASSERT_EQ(rows.size(), 2);
    QList<double> maximums;
    for (int index : rows) {
        popup->SetListIndex(index);
        const QString id = popup->Key();
        ASSERT_FALSE(id.isEmpty());
        const auto stored = db().SQLSelect(QStringLiteral("SELECT MaximumDose from Drugs WHERE DrugID = ?"), {id});
        ASSERT_TRUE(stored && !stored->AtEnd());
        const double maximum = stored->IdxField(1).toDouble();
        maximums.append(maximum);
        SCOPED_TRACE(maximum);
        EXPECT_EQ(w->DrugMaximumDose.value(2), maximum);
        w->SetDrugPopupMenu();
        EXPECT_EQ(popup->Key(), id) << "the same drug after a refill";
        EXPECT_EQ(w->DrugMaximumDose.value(2), maximum);
    }
    EXPECT_EQ(maximums, QList<double>({0.5, 0.25}));
    ExpectBothMorphines("choosing");
}

// Without a drug of the exact name, one differing only in letter case is
// still the row's drug.
TEST_F(ExactDrugNameTest, LetterCaseIsIgnoredWhenNoDrugHasTheExactName)
{
    Choose(2, QStringLiteral("Fentanyl"));
    responder->ThenType(QStringLiteral("NameField"), QStringLiteral("F"), QStringLiteral("SaveButton"));
    ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
              QStringLiteral("Success. Medication combination saved"));
    const int drugs = Drugs();

    Execute(QStringLiteral("UPDATE Drugs SET Name = 'FENTANYL' WHERE Name = 'Fentanyl'"));
    w->SetDrugPopupMenu();
    EXPECT_EQ(w->DrugPopupMenu(2)->Text(), u"FENTANYL") << "kept, not emptied";
    EXPECT_EQ(w->DesiredDoseInfoLabel(2)->text(), u"Max=1.0 Starting=0.037");
    ExpectBothMorphines("a refill");

    responder->ThenPress(QStringLiteral("OK"));  // "was changed.  Make a new one anyway?"
    w->DoMenuFileNew();
    ThenPick(QStringLiteral("F"));
    w->DoMenuFileOpen();
    EXPECT_EQ(w->DrugPopupMenu(2)->Text(), u"FENTANYL");
    ExpectBothMorphines("opening");
    EXPECT_EQ(Drugs(), drugs) << "no second Fentanyl";
    EXPECT_TRUE(responder->AllAnswered());
    EXPECT_TRUE(responder->Unexpected().isEmpty());
}

}  // namespace
