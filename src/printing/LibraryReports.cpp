#include "app/App.h"
#include "app/NumberText.h"
#include "calculator/MainWindow.h"
#include "database/DatabaseHelperClass.h"
#include "database/FieldValue.h"
#include "printing/PrintCommands.h"
#include "printing/ReportLayout.h"

namespace PrintCommands {

namespace {

constexpr std::int32_t DrugsFirstBreak = 7;
constexpr std::int32_t DrugsPerLaterPage = 8;
constexpr std::int32_t PumpsFirstBreak = 5;
constexpr std::int32_t PumpsPerLaterPage = 6;

QString Text(const RecordDictionary& record, const char* column)
{
    return FieldValue::Text(record.Value(QString::fromLatin1(column)));
}

QString Number(const RecordDictionary& record, const char* column, const char16_t* pattern)
{
    return NumberText::Format(FieldValue::Double(record.Value(QString::fromLatin1(column))), pattern);
}

// One block of labelled lines per record, pages broken by the record count
// and wherever the next record would not fit.
template <class RecordLines>
void PrintLibrary(MainWindow& window, const QString& heading, const RecordsByID& records, std::int32_t firstBreak,
                  std::int32_t laterPages, RecordLines recordLines)
{
    const std::unique_ptr<ReportLayout> report = ReportLayout::Start(window);
    if (!report) return;
    report->FrameSettings();
    report->Header();
    report->SectionHeading(heading);
    std::int32_t onPage = 0;
    for (qsizetype i = 0; i < records.Count(); ++i) {
        const ReportLayout::Labelled lines = recordLines(*records.ValueAt(i));
        // A page holds its count of records, fewer where the paper is short:
        // a record is never split over two pages nor run off the bottom.
        if (onPage == ReportLayout::RecordsPerPage(report->PageCount(), firstBreak, laterPages)
            || (onPage > 0 && !report->Fits(report->LinesOf(lines)))) {
            report->PageBreak();
            onPage = 0;
        }
        report->LabelledLines(lines);
        ++onPage;
        report->BlankLine();
    }
}

}  // namespace

void PrintDrugs(MainWindow& window)
{
    // Read before the dialog opens; a cancel throws this copy away.
    RecordsByID drugs;
    DatabaseHelperClass* db = App::Instance().DatabaseHelper.get();
    if (const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT * from Drugs")) : nullptr)
        drugs = rows->RecordsBy(QStringLiteral("DrugID"));
    PrintLibrary(window, QStringLiteral("Drugs"), drugs, DrugsFirstBreak, DrugsPerLaterPage,
                 [](const RecordDictionary& drug) {
                     return ReportLayout::Labelled{
                         {QStringLiteral("Name: "), Text(drug, "Name")},
                         {QStringLiteral("Maximum Concentration (mg/ml): "),
                          Number(drug, "MaximumConcentration", u"####.0###")},
                         {QStringLiteral("Maximum Dose (mg/d): "), Number(drug, "MaximumDose", u"####.0###")},
                         {QStringLiteral("Starting Dose (mg/d): "), Number(drug, "StartingDose", u"####.0###")},
                         {QStringLiteral("Commercially Available (mg/ml): "),
                          Number(drug, "CommerciallyAvailable", u"####.0###")},
                         {QStringLiteral("Info: "), Text(drug, "Info")}};
                 });
}

void PrintPumps(MainWindow& window)
{
    const RecordsByID none;
    const RecordsByID& pumps = window.PumpsDictionary ? *window.PumpsDictionary : none;
    PrintLibrary(window, QStringLiteral("Pumps"), pumps, PumpsFirstBreak, PumpsPerLaterPage,
                 [](const RecordDictionary& pump) {
                     const bool hasPTM = FieldValue::Boolean(pump.Value(QStringLiteral("HasPTM")));
                     return ReportLayout::Labelled{
                         {QStringLiteral("Manufacturer: "), Text(pump, "Manufacturer")},
                         {QStringLiteral("Name: "), Text(pump, "Name")},
                         {QStringLiteral("Model: "), Text(pump, "Model")},
                         {QStringLiteral("Version: "), Text(pump, "Version")},
                         {QStringLiteral("Has PTM: "), hasPTM ? QStringLiteral("yes") : QStringLiteral("no")},
                         {QStringLiteral("Infusion Rate (ml/d): "), Number(pump, "InfusionRate", u"####.0###")},
                         {QStringLiteral("Reservoir Volume (ml): "), Number(pump, "ReservoirVolume", u"####")},
                         {QStringLiteral("Lifespan (yrs): "), Text(pump, "Lifespan")},
                         {QStringLiteral("Info: "), Text(pump, "Info")}};
                 });
}

}  // namespace PrintCommands
