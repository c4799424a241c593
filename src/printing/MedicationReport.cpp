#include "app/App.h"
#include "app/NumberText.h"
#include "app/PreferenceClass.h"
#include "calculator/MainWindow.h"
#include "database/FieldValue.h"
#include "printing/PageSurface.h"
#include "printing/PrintCommands.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "printing/ReportLayout.h"

#include <QPointer>

namespace PrintCommands {

namespace {

// The space kept below the wrapped patient information: one line for each
// full 120 characters. The text itself is never measured.
constexpr qsizetype CharactersPerWrappedLine = 120;

struct ProviderDetails {
    bool Print = false;
    QString Name;
    QString ID;
    QString Info;
};

ProviderDetails AskProviderDetails()
{
    ProviderDetails details;
    // A sheet still waiting for an earlier answer is left alone.
    if (PrintMedicationInfoSheetWindow* busy = PrintMedicationInfoSheetWindow::Existing();
        busy && busy->IsShowingModal())
        return details;
    const auto& preferences = App::Instance().Preferences;
    const QString name = preferences ? preferences->GetPrefString(QStringLiteral("ProviderName")) : QString();
    const QString id = preferences ? preferences->GetPrefString(QStringLiteral("ProviderID")) : QString();
    QPointer<PrintMedicationInfoSheetWindow> sheet = PrintMedicationInfoSheetWindow::Instance();
    sheet->GetProviderInfo(ProviderPrompt(), name, id);
    if (!sheet || sheet->IsClosed()) return details;
    details.Print = sheet->mode == 1;
    details.Name = sheet->nameStr;
    details.ID = sheet->IDStr;
    details.Info = sheet->InfoStr;
    sheet->CloseWindow();
    return details;
}

}  // namespace

QString ProviderPrompt()
{
    return QStringLiteral("Enter in optional name and ID for provider and any patient information to be printed "
                          "on report. (info limited to 1000 characters)");
}

void PrintMedicationReport(MainWindow& window)
{
    const ProviderDetails details = AskProviderDetails();
    if (!details.Print) return;
    const std::unique_ptr<ReportLayout> report = ReportLayout::Start(window);
    if (!report) return;
    PrinterHelperClass& cursor = report->Cursor();
    PageSurface& page = report->Page();
    report->FrameSettings();
    report->Header();
    cursor.NextLine(2);

    report->LabelledLine(QStringLiteral("Provider Name: "), details.Name);
    report->LabelledLine(QStringLiteral("Provider ID: "), details.ID);
    const QString patient = QStringLiteral("Patient Information: ") + details.Info;
    cursor.SetWrap(page.Width() - 2 * ReportLayout::Margin);
    cursor.PrintString(patient);
    cursor.SetWrap(0);
    cursor.NextLine(static_cast<std::int32_t>(patient.size() / CharactersPerWrappedLine));

    report->SectionHeading(QStringLiteral("Medication Combination"));
    report->LabelledLine(QStringLiteral("Name: "), window.CurrentMedicationCombinationNameField()->text());
    cursor.PrintString(QStringLiteral("Info: ") + window.CurrentMedicationCombinationInfoField()->text());

    // Without a pump there is no bolus column and no pump section.
    const RecordPtr pump = window.CurrentPumpDictionary;
    const bool hasPTM = pump && FieldValue::Boolean(pump->Value(QStringLiteral("HasPTM")));
    report->SectionHeading(QStringLiteral("Drugs"));
    page.SetBold(true);
    cursor.PrintStringUnderLine(QStringLiteral("Drug"));
    cursor.NextTab();
    cursor.PrintStringUnderLine(QStringLiteral("Desired Dose per Day (mg)"));
    cursor.NextTab();
    cursor.PrintStringUnderLine(QStringLiteral("Concentration (mg/ml)"));
    if (hasPTM) {
        cursor.NextTab();
        cursor.PrintStringUnderLine(QStringLiteral("Actual Daily Dose with PTM (mg)"));
    }
    cursor.NextLine(2);
    cursor.ResetTab();
    page.SetBold(false);

    for (int row = 0; row < window.NumberOfSelectableDrugs; ++row) {
        const QString drug = window.DrugPopupMenu(row)->Text();
        if (MainWindow::IsSelectDrug(drug)) continue;
        // The independent drug, which fixes the rate, is marked.
        cursor.PrintString(row == 0 ? drug + QStringLiteral("*") : drug);
        cursor.NextTab();
        cursor.PrintString(window.DesiredDoseTextField(row)->text());
        cursor.NextTab();
        cursor.PrintString(window.ConcentrationTextField(row)->text());
        if (hasPTM) {
            cursor.NextTab();
            cursor.PrintString(window.ActualDailyDoseTextField(row)->text());
        }
        cursor.NextLine();
        cursor.ResetTab();
    }

    cursor.NextLine();
    page.SetItalic(true);
    cursor.PrintString(QStringLiteral("* - Independent drug.  Rate = ") + window.RateTextField()->text()
                       + QStringLiteral("ml/d"));
    page.SetItalic(false);

    if (!pump) return;
    report->SectionHeading(QStringLiteral("Pump"));
    auto text = [&pump](const char* key) { return FieldValue::Text(pump->Value(QString::fromLatin1(key))); };
    report->LabelledLine(QStringLiteral("Manufacturer: "), text("Manufacturer"));
    report->LabelledLine(QStringLiteral("Name: "), text("Name"));
    report->LabelledLine(QStringLiteral("Model: "), text("Model"));
    report->LabelledLine(QStringLiteral("Has PTM: "), hasPTM ? QStringLiteral("yes") : QStringLiteral("no"));
    report->LabelledLine(QStringLiteral("Reservoir Volume: "),
                         NumberText::Format(FieldValue::Double(pump->Value(QStringLiteral("ReservoirVolume"))), u"####"));
    report->LabelledLine(QStringLiteral("Lifespan: "), text("Lifespan"));
    report->LabelledLine(QStringLiteral("Info: "), text("Info"));
}

}  // namespace PrintCommands
