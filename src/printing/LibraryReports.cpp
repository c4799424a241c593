#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "data/RecordHelpers.h"
#include "base/Units.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseFailure.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "printing/PrintCommands.h"
#include "printing/ReportLayout.h"
#include "base/PumpDescription.h"
#include "widgets/BusyCursor.h"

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

// Limits print with one to four decimals.
QString Number(const RecordDictionary& record, const char* column)
{
    return NumberText::Format(FieldValue::Double(record.Value(QString::fromLatin1(column))),
                              NumberText::UpToFourDecimals);
}


// One block of labelled lines per record, pages broken by the record count
// and wherever the next record would not fit.
template <class RecordLines>
void PrintLibrary(PrintServices& printing, MainWindow& window, const QString& title, const QString& heading, const RecordsByID& records,
                  std::int32_t firstBreak, std::int32_t laterPages, RecordLines recordLines)
{
    const std::unique_ptr<ReportLayout> report = ReportLayout::Start(printing, window);
    if (!report) return;
    // A large library takes seconds to lay out and draw; the program is busy, not hung.
    const BusyCursor busy;
    report->Print(title, [&](ReportLayout& layout) {
        layout.FrameSettings();
        layout.Header();
        layout.SectionHeading(heading);
        std::int32_t onPage = 0;
        for (qsizetype i = 0; i < records.Count(); ++i) {
            const ReportLayout::Labelled lines = recordLines(*records.ValueAt(i));
            // A page holds its count of records, fewer where the paper is short:
            // a record is never split over two pages nor run off the bottom.
            if (onPage == ReportLayout::RecordsPerPage(layout.PageCount(), firstBreak, laterPages)
                || (onPage > 0 && !layout.Fits(layout.LinesOf(lines)))) {
                layout.PageBreak();
                onPage = 0;
            }
            layout.LabelledLines(lines);
            ++onPage;
            layout.BlankLine();
        }
    });
}

}  // namespace

QString PrintDrugs(PrintServices& printing, RecordHelpers& records, MainWindow& window)
{
    // Read before the dialog opens; a cancel throws this copy away.
    RecordsByID drugs;
    const std::shared_ptr<DatabaseHelperClass> db = records.DatabaseHelperIfMade();
    {
        const BusyCursor reading;
        const auto rows = db ? db->SQLSelect(QStringLiteral("SELECT * from Drugs")) : nullptr;
        // An empty report would read as an empty library.
        if (!rows)
            return AppConstants::WithReason(QStringLiteral("Error. Drug library not printed"),
                                            db ? DatabaseFailure::Why(*db) : QString());
        drugs = rows->RecordsBy(QStringLiteral("DrugID"));
    }
    PrintLibrary(printing, window, QStringLiteral("Drug Library Report"), QStringLiteral("Drugs"), drugs, DrugsFirstBreak, DrugsPerLaterPage,
                 [](const RecordDictionary& drug) {
                     return ReportLayout::Labelled{
                         {QStringLiteral("Name: "), Text(drug, "Name")},
                         {Units::Label(u"Maximum Concentration", Units::MilligramsPerMillilitre),
                          Number(drug, "MaximumConcentration")},
                         {Units::Label(u"Maximum Dose", Units::MilligramsPerDay), Number(drug, "MaximumDose")},
                         {Units::Label(u"Starting Dose", Units::MilligramsPerDay), Number(drug, "StartingDose")},
                         {Units::Label(u"Commercially Available", Units::MilligramsPerMillilitre),
                          Number(drug, "CommerciallyAvailable")},
                         {QStringLiteral("Info: "), Text(drug, "Info")}};
                 });
    return {};
}

QString PrintPumps(PrintServices& printing, MainWindow& window)
{
    // The pumps the window read; none when it could not read them.
    if (!window.PumpsDictionary)
        return AppConstants::WithReason(QStringLiteral("Error. Pump library not printed"),
                                        QStringLiteral("The pump library could not be read."));
    const RecordsByID& pumps = *window.PumpsDictionary;
    PrintLibrary(printing, window, QStringLiteral("Pump Library Report"), QStringLiteral("Pumps"), pumps, PumpsFirstBreak, PumpsPerLaterPage,
                 [](const RecordDictionary& pump) {
                     return PumpDescription::Of(pump);
                 });
    return {};
}

}  // namespace PrintCommands
