// File > Print Drugs over the shipped library and over 10,000 drugs more,
// from the read of the table to the last page written to a PDF file (the
// print dialog answered at once).
#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "printing/PageSurface.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPlatform.h"
#include "support/BenchApp.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString Root;

// The print dialog confirmed at once, the pages going to one PDF file.
class PdfPrinting : public PrintPlatform {
public:
    using PrintPlatform::PrintPlatform;
    std::shared_ptr<PageSurface> PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget*) override
    {
        const std::shared_ptr<QPrinter> printer = setup ? setup : NewPageSetup();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir(Root).filePath(QStringLiteral("drugs.pdf")));
        return std::make_shared<PageSurface>(printer);
    }
};

// The shipped drugs and that many more, each with its own name, figures
// and a line of information, made once.
void UseDatabase(int drugs)
{
    static int made = -1;
    if (made == drugs) return;
    delete MainWindow::Existing();
    DatabaseHelperClass& db =
        OpenDatabaseIn(App::Instance(), QDir(Root).filePath(QStringLiteral("drugs-%1").arg(drugs)));
    for (int n = 0; n < drugs; ++n)
        db.InsertRecord(QStringLiteral("Drugs"),
                        DrugRow(n, {.name = QStringLiteral("Drug %1 hydrochloride preservative-free").arg(n),
                                    .info = QStringLiteral("Compounded by the hospital pharmacy, batch %1").arg(n),
                                    .maximumDose = 10.0 + n * 0.0001,
                                    .startingDose = 1.0 + n * 0.001,
                                    .maximumConcentration = 20.0 + n * 0.01}));
    db.TransactionCommit();
    made = drugs;
}

void PrintDrugs(benchmark::State& state)
{
    UseDatabase(int(state.range(0)));
    App& app = App::Instance();
    app.SetPrintPlatform(std::make_unique<PdfPrinting>(app));
    MainWindow* window = MainWindow::Instance();
    for (auto _ : state) {
        const QString failed = PrintCommands::PrintDrugs(app, app, *window);
        if (!failed.isEmpty()) state.SkipWithError(failed.toStdString().c_str());
    }
    state.counters["drugs"] = double(app.DatabaseHelper()->GetRecordCount(QStringLiteral("Drugs")));
    state.counters["pdfBytes"] = double(QFileInfo(QDir(Root).filePath(QStringLiteral("drugs.pdf"))).size());
}
BENCHMARK(PrintDrugs)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    Root = bench.Root();
    return bench.Run(argc, argv);
}
