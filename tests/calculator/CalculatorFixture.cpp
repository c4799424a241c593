/*
 * Sets up the calculator window over a seeded database and gives tests the steps a user would take
 * in it: choosing, typing, importing. Records that tests add go straight into the database through
 * its helper and are committed there; the window's popups learn of them only when refilled. Screen
 * and WholeWindow turn what the window shows and holds into lists of texts, so that a test can
 * take one before a command and one after, and compare them.
 */
#include "calculator/CalculatorFixture.h"

#include "app/App.h"
#include "base/NumberText.h"
#include "data/DatabaseHelperClass.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "widgets/FittingLabel.h"
#include "widgets/IntegerTextField.h"
#include "widgets/PopupMenu.h"

#include <QFile>
#include <QGroupBox>

void CalculatorFixture::SetUp()
{
    AppFixture::SetUp();
    InitDatabase();
    // The offscreen screen is smaller than the window; a desktop one is not.
    MainWindow::SetScreenArea([](const QWidget&) { return QRect(0, 0, 1920, 1200); });
    // The database and the screen area are in place before the window is asked for. The fixture
    // only borrows the pointer and never deletes it.
    w = MainWindow::Instance();
}

void CalculatorFixture::TearDown()
{
    AppFixture::TearDown();
    // The area is set on the class, not on one window, so it is cleared here lest it reach later
    // tests; it stays in force until the base teardown is done.
    MainWindow::SetScreenArea({});
}

void CalculatorFixture::Choose(int row, const QString& drug)
{
    PopupMenu* popup = w->DrugPopupMenu(row);
    const int index = popup->findText(drug);
    // A name the popup lacks fails here instead of selecting index -1. The assertion leaves Choose
    // only, and the caller runs on unless it checks for fatal failures itself.
    ASSERT_GE(index, 0) << drug.toStdString();
    popup->SetListIndex(index);
}

void CalculatorFixture::Type(QLineEdit* field, const QString& text)
{
    // Unlike keystrokes, setText emits textChanged but not textEdited.
    field->setText(text);
}

void CalculatorFixture::AddDrug(const QString& name, double maximumDose, double startingDose, double maximumConcentration)
{
    DatabaseHelperClass& db = *app().DatabaseHelper();
    DatabaseRecord drug;
    drug.Column(QStringLiteral("DrugID"), db.GetUniqueIDForTable(QStringLiteral("Drugs"), QStringLiteral("DrugID"), name));
    drug.Column(QStringLiteral("Name"), name);
    drug.Column(QStringLiteral("Info"), QStringLiteral("test drug"));
    drug.Column(QStringLiteral("MaximumDose"), maximumDose);
    drug.Column(QStringLiteral("StartingDose"), startingDose);
    drug.Column(QStringLiteral("MaximumConcentration"), maximumConcentration);
    drug.Column(QStringLiteral("CommerciallyAvailable"), 1.0);
    db.InsertRecord(QStringLiteral("Drugs"), drug);
    db.TransactionCommit();
    // Without the refill, Choose would not find the new drug in the popups.
    w->SetDrugPopupMenu();
}

void CalculatorFixture::AddDrugsAtOnce(const QStringList& names, int firstIdentifier)
{
    DatabaseHelperClass& db = *app().DatabaseHelper();
    int identifier = firstIdentifier;
    for (const QString& name : names) {
        DatabaseRecord drug;
        // The number is padded with zeros to 32 digits, so 7 becomes 31 zeros and a 7. No table is
        // asked for a free identifier: three names from 1 take 1 to 3, and a second call must
        // start at 4 or later to stay clear of them.
        drug.Column(QStringLiteral("DrugID"), QStringLiteral("%1").arg(identifier++, 32, 10, QChar(u'0')));
        drug.Column(QStringLiteral("Name"), name);
        drug.Column(QStringLiteral("Info"), QString());
        drug.Column(QStringLiteral("MaximumDose"), 10.0);
        drug.Column(QStringLiteral("StartingDose"), 1.0);
        drug.Column(QStringLiteral("MaximumConcentration"), 10.0);
        drug.Column(QStringLiteral("CommerciallyAvailable"), 1.0);
        db.InsertRecord(QStringLiteral("Drugs"), drug);
        // Checked after each insert, so the failure names the drug; it returns before the commit
        // below.
        ASSERT_FALSE(db.GetDatabaseError()) << name.toStdString();
    }
    db.TransactionCommit();
}

QString CalculatorFixture::AddPump(const QString& manufacturer, const QString& name, const QString& model, bool hasPTM,
                                   double infusionRate, int reservoirVolume, bool isDefault)
{
    DatabaseHelperClass& db = *app().DatabaseHelper();
    // The pump popup is not refilled here: a test that wants to choose the pump calls
    // SetPumpPopupMenu afterwards, and can pass it this identifier.
    const QString id = db.GetUniqueIDForTable(QStringLiteral("Pumps"), QStringLiteral("PumpID"), name);
    DatabaseRecord pump;
    pump.Column(QStringLiteral("PumpID"), id);
    pump.Column(QStringLiteral("Manufacturer"), manufacturer);
    pump.Column(QStringLiteral("Name"), name);
    pump.Column(QStringLiteral("Model"), model);
    pump.Column(QStringLiteral("Version"), QStringLiteral("1.0"));
    pump.Column(QStringLiteral("Lifespan"), QStringLiteral("4-7 years"));
    pump.Column(QStringLiteral("Info"), QStringLiteral("x"));
    pump.Column(QStringLiteral("HasPTM"), hasPTM);
    pump.Column(QStringLiteral("InfusionRate"), infusionRate);
    pump.Column(QStringLiteral("ReservoirVolume"), reservoirVolume);
    pump.Column(QStringLiteral("DefaultPump"), isDefault);
    db.InsertRecord(QStringLiteral("Pumps"), pump);
    db.TransactionCommit();
    return id;
}

QString CalculatorFixture::ImportRecord(RecordKind kind, const QString& path)
{
    // The dialog's answer must be waiting before the command runs, since the command asks for the
    // file and returns only with its final status.
    files->Then(path);
    switch (kind) {
    case RecordKind::Drug: return app().DrugHelper()->ImportDrug(*w);
    case RecordKind::Pump: return app().PumpHelper()->ImportPump(*w);
    case RecordKind::Combination: return app().MedicationCombinationHelper()->ImportMedicationCombination(*w);
    }
    // Reached only by a value outside the enum; with no default above, compilers can warn when a
    // new kind is left out.
    return {};
}

QString CalculatorFixture::ImportRecordBytes(RecordKind kind, const QString& path, const QByteArray& bytes)
{
    WriteFile(path, bytes);
    return ImportRecord(kind, path);
}

QByteArray CalculatorFixture::UnderANameOfItsOwn(QByteArray bytes)
{
    // The closing quote is part of the match, so bytes already renamed to "Ziconotide 1" are not
    // matched again: pass the original bytes each time. Bytes without this exact text, for
    // instance with a space after the colon, come back unchanged.
    const QByteArray name = "\"Name\":\"Ziconotide\"";
    return bytes.replace(name, "\"Name\":\"Ziconotide " + QByteArray::number(++namedAnew_) + "\"");
}

QString CalculatorFixture::AboutTheFile(const QString& path, const char* rest)
{
    // The path is put in before the rest is joined on, so a percent sign in the rest is never
    // taken for a placeholder.
    return QStringLiteral("The file \"%1\" ").arg(path) + QString::fromLatin1(rest);
}

void CalculatorFixture::SetPumpBlock(int reservoir, int percent, int lockout)
{
    // The window may calculate after each of the three, from a mix of old and new settings; only
    // the figures after the last belong to the block.
    Type(w->ReservoirVolume(), QString::number(reservoir));
    Type(w->PTMPercentDailyDose(), QString::number(percent));
    Type(w->PTMLockoutHours(), QString::number(lockout));
}

void CalculatorFixture::Execute(const QString& statement)
{
    DatabaseHelperClass& db = *app().DatabaseHelper();
    db.SQLExecute(statement);
    // A failed statement returns here, before the commit.
    ASSERT_FALSE(db.GetDatabaseError()) << statement.toStdString();
    db.TransactionCommit();
}

QStringList CalculatorFixture::Screen() const
{
    // Reading the value makes "1" and "1.0000" the same text, so a typed number matches the same
    // number loaded back.
    auto number = [](DoubleTextField* field) { return NumberText::FromDouble(field->value()); };
    QStringList texts;
    // Each row adds exactly 12 texts, a drugless one an empty text for its label, so a position
    // tells the row: index 30 is 2 × 12 + 6, the maximum dose of row 2.
    for (int row = 0; row < 8; ++row) {
        texts << w->DrugPopupMenu(row)->Text() << number(w->DesiredDoseTextField(row))
              << w->ActualDailyDoseTextField(row)->text()
              << (w->RowHasDrug(row) ? w->DesiredDoseInfoLabel(row)->text() : QString())
              << QString::number(w->DesiredDoseSlider(row)->value())
              << QString::number(w->DesiredDoseSlider(row)->isEnabled())
              << NumberText::FromDouble(w->DrugMaximumDose.value(row))
              << NumberText::FromDouble(w->DrugStartingDose.value(row))
              << NumberText::FromDouble(w->DrugMaximumConcentration.value(row))
              << NumberText::FromDouble(w->DrugCommerciallyAvailable.value(row)) << w->DrugInfo.value(row);
        // Only row 0's concentration is typed by the user; the others are results, compared with
        // their decimals, INF or NAN as shown.
        texts << (row == 0 ? number(w->ConcentrationTextField(0)) : w->ConcentrationTextField(row)->text());
    }
    texts << w->RateTextField()->text() << w->RefillIntervalWithoutPTM()->text() << w->RefillIntervalWithPTM()->text()
          << w->ConcentrationInfoLabel()->text() << QString::number(w->ConcentrationSlider(0)->value())
          << w->CurrentMedicationCombinationNameField()->text() << w->CurrentMedicationCombinationInfoField()->text();
    return texts;
}


QStringList CalculatorFixture::WholeWindow() const
{
    QStringList texts = Screen();
    // The dictionary counts only as present or absent, not by its contents. isHidden tells whether
    // the group box itself was hidden, where isVisible would be false for as long as the window is
    // not shown.
    texts << w->windowTitle() << w->CurrentMedicationCombinationID
          << QString::number(w->CurrentMedicationCombinationChanged)
          << QString::number(bool(w->CurrentMedicationCombinationDictionary))
          << QString::number(w->CurrentMedicationCombinationGroupBox()->isHidden()) << w->PumpPopupMenu()->Text()
          << QString::number(w->PumpPopupMenu()->count()) << w->CurrentPumpID << w->PumpInfoLabel()->text()
          << w->ReservoirVolume()->text() << w->PTMPercentDailyDose()->text() << w->PTMLockoutHours()->text();
    // An entry added to or lost from a drug popup shows in its count, even when no row has that
    // drug chosen.
    for (int row = 0; row < 8; ++row) texts << QString::number(w->DrugPopupMenu(row)->count());
    return texts;
}
