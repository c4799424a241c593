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

// One block of labelled lines per record, breaking pages by the record count.
template <class PrintRecord>
void PrintLibrary(MainWindow& window, const QString& heading, const RecordsByID& records, std::int32_t firstBreak,
                  std::int32_t laterPages, PrintRecord printRecord)
{
    const std::unique_ptr<ReportLayout> report = ReportLayout::Start(window);
    if (!report) return;
    report->FrameSettings();
    report->Header();
    report->SectionHeading(heading);
    std::int32_t count = 0;
    for (qsizetype i = 0; i < records.Count(); ++i) {
        ++count;
        if (ReportLayout::StartsPage(count, firstBreak, laterPages)) report->PageBreak();
        printRecord(*report, *records.ValueAt(i));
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
                 [](ReportLayout& report, const RecordDictionary& drug) {
                     report.LabelledLine(QStringLiteral("Name: "), Text(drug, "Name"));
                     report.LabelledLine(QStringLiteral("Maximum Concentration (mg/ml): "),
                                         Number(drug, "MaximumConcentration", u"####.0###"));
                     report.LabelledLine(QStringLiteral("Maximum Dose (mg/d): "),
                                         Number(drug, "MaximumDose", u"####.0###"));
                     report.LabelledLine(QStringLiteral("Starting Dose (mg/d): "),
                                         Number(drug, "StartingDose", u"####.0###"));
                     report.LabelledLine(QStringLiteral("Commercially Available (mg/ml): "),
                                         Number(drug, "CommerciallyAvailable", u"####.0###"));
                     report.LabelledLine(QStringLiteral("Info: "), Text(drug, "Info"));
                 });
}

void PrintPumps(MainWindow& window)
{
    const RecordsByID none;
    const RecordsByID& pumps = window.PumpsDictionary ? *window.PumpsDictionary : none;
    PrintLibrary(window, QStringLiteral("Pumps"), pumps, PumpsFirstBreak, PumpsPerLaterPage,
                 [](ReportLayout& report, const RecordDictionary& pump) {
                     const bool hasPTM = FieldValue::Boolean(pump.Value(QStringLiteral("HasPTM")));
                     report.LabelledLine(QStringLiteral("Manufacturer: "), Text(pump, "Manufacturer"));
                     report.LabelledLine(QStringLiteral("Name: "), Text(pump, "Name"));
                     report.LabelledLine(QStringLiteral("Model: "), Text(pump, "Model"));
                     report.LabelledLine(QStringLiteral("Version: "), Text(pump, "Version"));
                     report.LabelledLine(QStringLiteral("Has PTM: "), hasPTM ? QStringLiteral("yes") : QStringLiteral("no"));
                     report.LabelledLine(QStringLiteral("Infusion Rate (ml/d): "),
                                         Number(pump, "InfusionRate", u"####.0###"));
                     report.LabelledLine(QStringLiteral("Reservoir Volume (ml): "),
                                         Number(pump, "ReservoirVolume", u"####"));
                     report.LabelledLine(QStringLiteral("Lifespan (yrs): "), Text(pump, "Lifespan"));
                     report.LabelledLine(QStringLiteral("Info: "), Text(pump, "Info"));
                 });
}

}  // namespace PrintCommands
