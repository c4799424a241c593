/*
 * Prints the medication combination shown in the main window, with its pump if there is one. The
 * provider sheet comes first, and only a confirmed answer leads on to ReportLayout::Start. The
 * window's fields and the pump record are then turned into local strings, table rows and labelled
 * lines, and Print receives a lambda that draws from these alone. A refusal at either step ends
 * the job without a message.
 */
#include "base/NumberText.h"
#include "data/PreferenceClass.h"
#include "data/SettingsAccess.h"
#include "base/Units.h"
#include "calculator/MainWindow.h"
#include "base/FieldValue.h"
#include "printing/PrintCommands.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "printing/ReportLayout.h"

#include <QPointer>

namespace PrintCommands {

namespace {

// Print starts as false, so an early return of an untouched value means that nothing is printed.
struct ProviderDetails {
    bool Print = false;
    QString Name;
    QString ID;
    QString Info;
};

// Shows the sheet with the stored provider name and ID filled in and returns what the user left
// there. Print stays false when the sheet is busy, closed or answered with any mode but 1.
ProviderDetails AskProviderDetails(SettingsAccess& settings)
{
    ProviderDetails details;
    // A sheet still waiting for an earlier answer is left alone.
    if (PrintMedicationInfoSheetWindow* busy = PrintMedicationInfoSheetWindow::Existing();
        busy && busy->IsShowingModal())
        return details;
    // Without preferences the sheet simply starts with an empty name and ID.
    const std::shared_ptr<PreferenceClass> preferences = settings.PreferenceSettings();
    const QString name = preferences ? preferences->GetPrefString(QStringLiteral("ProviderName")) : QString();
    const QString id = preferences ? preferences->GetPrefString(QStringLiteral("ProviderID")) : QString();
    // The sheet can be destroyed while it waits for the answer. QPointer then turns null, which
    // the test after GetProviderInfo relies on before reading any field.
    QPointer<PrintMedicationInfoSheetWindow> sheet = PrintMedicationInfoSheetWindow::Instance();
    sheet->GetProviderInfo(ProviderPrompt(), name, id);
    if (!sheet || sheet->IsClosed()) return details;
    details.Print = sheet->mode == 1;
    // The answers are copied out before CloseWindow, after which the sheet may no longer be there
    // to read.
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

void PrintMedicationReport(PrintServices& printing, SettingsAccess& settings, MainWindow& window)
{
    const ProviderDetails details = AskProviderDetails(settings);
    if (!details.Print) return;
    const std::unique_ptr<ReportLayout> report = ReportLayout::Start(printing, window);
    if (!report) return;

    // Read once, so that every run of the layout draws the same.
    const QString name = window.CurrentMedicationCombinationNameField()->text();
    const QString info = window.CurrentMedicationCombinationInfoField()->text();
    // Without a pump there is no bolus column and no pump section.
    const RecordPtr pump = window.CurrentPumpDictionary;
    // False without a pump as well as for a pump without PTM. The same flag adds the fourth title
    // and the fourth cell of each row, so titles and cells stay equal in number: four with PTM,
    // three without.
    const bool hasPTM = pump && FieldValue::Boolean(pump->Value(QStringLiteral("HasPTM")));
    QStringList titles = {QStringLiteral("Drug"), Units::Caption(u"Desired Dose per Day", Units::Milligrams),
                          Units::Caption(u"Concentration", Units::MilligramsPerMillilitre)};
    if (hasPTM) titles.append(Units::Caption(u"Actual Daily Dose with PTM", Units::Milligrams));
    QList<QStringList> rows;
    for (int row = 0; row < window.NumberOfSelectableDrugs; ++row) {
        const QString drug = window.DrugPopupMenu(row)->Text();
        // Rows still showing the select entry are left out, so the table can be shorter than the
        // window's list.
        if (MainWindow::IsSelectDrug(drug)) continue;
        // The independent drug, which fixes the rate, is marked.
        QStringList cells = {row == 0 ? drug + QStringLiteral("*") : drug, window.DesiredDoseTextField(row)->text(),
                             window.ConcentrationTextField(row)->text()};
        if (hasPTM) cells.append(window.ActualDailyDoseTextField(row)->text());
        rows.append(cells);
    }
    // The rate is the text of the window's field as it stands, not worked out again here.
    const QString footnote = QStringLiteral("* - Independent drug.  Rate = ") + window.RateTextField()->text()
        + Units::MillilitresPerDay.toString();
    // Stays empty without a pump; the layout below then returns before using it.
    ReportLayout::Labelled lines;
    if (pump) {
        auto text = [&pump](const char* key) { return FieldValue::Text(pump->Value(QString::fromLatin1(key))); };
        lines = {{QStringLiteral("Manufacturer: "), text("Manufacturer")},
                 {QStringLiteral("Name: "), text("Name")},
                 {QStringLiteral("Model: "), text("Model")},
                 {QStringLiteral("Has PTM: "), hasPTM ? QStringLiteral("yes") : QStringLiteral("no")},
                 {QStringLiteral("Reservoir Volume: "),
                  NumberText::Format(FieldValue::Double(pump->Value(QStringLiteral("ReservoirVolume"))),
                                     NumberText::WholeNumber)},
                 {QStringLiteral("Lifespan: "), NumberText::WithDigitsBeforePoints(text("Lifespan"))},
                 {QStringLiteral("Info: "), text("Info")}};
    }

    QString title = QStringLiteral("Medication Report");
    // A combination named Night gives "Medication Report - Night"; an unnamed one keeps the plain
    // title.
    if (!name.isEmpty()) title += QStringLiteral(" - ") + name;
    // The lambda holds references to the locals above, so it may run only while this function
    // does; it must not be stored for later.
    report->Print(title, [&](ReportLayout& layout) {
        layout.FrameSettings();
        layout.Header();
        layout.Cursor().NextLine(2);

        layout.LabelledLine(QStringLiteral("Provider Name: "), details.Name);
        layout.LabelledLine(QStringLiteral("Provider ID: "), details.ID);
        // Measured, so the heading below starts past its last line.
        layout.WrappedText(QStringLiteral("Patient Information: ") + details.Info);

        layout.SectionHeading(QStringLiteral("Medication Combination"));
        layout.LabelledLine(QStringLiteral("Name: "), name);
        layout.WrappedText(QStringLiteral("Info: ") + info);

        layout.Table(QStringLiteral("Drugs"), titles, rows, footnote);

        // Leaves only the lambda, not the report. Anything that must print without a pump has to
        // come before this line.
        if (!pump) return;
        // The count passed to the heading is measured from the same list that is drawn next;
        // change both together.
        layout.SectionHeading(QStringLiteral("Pump"), layout.LinesOf(lines));
        layout.LabelledLines(lines);
    });
}

}  // namespace PrintCommands
