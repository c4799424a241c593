// The drug library window's first open over 1,000 and 10,000 drugs with long names,
// from the read of the table until the window has painted, beside a plain
// tree of the same rows: the same read, the same five columns of the same
// texts, shown and painted. Their ratio is what the window's own list costs.
// The figures are those of a library, where a few dozen doses and
// strengths come back again and again (second argument: how many different
// ones a column holds), or, at 0, each figure its own.
#include "app/App.h"
#include "base/FieldValue.h"
#include "base/NumberText.h"
#include "base/RecordSet.h"
#include "data/DatabaseHelperClass.h"
#include "library/ManageDrugsWindow.h"
#include "support/BenchApp.h"
#include "support/BenchDatabase.h"
#include "support/PlainDrugTree.h"
#include "widgets/ListBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <utility>

namespace {

QString Root;

// A database of that many drugs, every name long, its figures drawn from
// that many (0: each its own), made once.
void UseDatabase(int drugs, int figures)
{
    static std::pair<int, int> made {-1, -1};
    if (made == std::make_pair(drugs, figures)) return;
    DatabaseHelperClass& db = OpenDatabaseIn(
        App::Instance(), QDir(Root).filePath(QStringLiteral("library-%1-%2").arg(drugs).arg(figures)));
    for (int n = 0; n < drugs; ++n) {
        const int figure = figures > 0 ? n % figures : n;
        const QString name =
            QStringLiteral("Hydromorphone hydrochloride preservative-free solution for intrathecal infusion %1 mg/ml").arg(n);
        db.InsertRecord(QStringLiteral("Drugs"), DrugRow(n, {.name = name,
                                                             .info = QStringLiteral("bench drug"),
                                                             .maximumDose = 10.0 + figure * 0.0001,
                                                             .startingDose = 1.0 + figure * 0.001,
                                                             .maximumConcentration = 20.0 + figure * 0.01}));
    }
    db.TransactionCommit();
    made = {drugs, figures};
}

// 1,000 and 10,000 drugs, their figures drawn from 40 or each its own.
void Libraries(benchmark::internal::Benchmark* bench)
{
    for (const int drugs : {1000, 10000}) {
        for (const int figures : {40, 0}) bench->Args({drugs, figures});
    }
}

// The window made, its table read and listed, shown until painted; then let go.
void DrugLibraryFirstOpen(benchmark::State& state)
{
    UseDatabase(int(state.range(0)), int(state.range(1)));
    int rows = 0;
    for (auto _ : state) {
        ManageDrugsWindow* window = ManageDrugsWindow::Instance();
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        rows = window->List()->ListCount();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(DrugLibraryFirstOpen)->Apply(Libraries)->Unit(benchmark::kMillisecond);

// The same read and the same texts in a plain tree of the list's size.
void PlainTreeOfTheSameRows(benchmark::State& state)
{
    UseDatabase(int(state.range(0)), int(state.range(1)));
    DatabaseHelperClass& db = *App::Instance().DatabaseHelper();
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<QTreeWidget> tree = PlainDrugTree();
        const auto read = db.SQLSelect(QStringLiteral("SELECT * from Drugs"));
        const RecordsByID drugs = read->RecordsBy(QStringLiteral("DrugID"));
        for (qsizetype i = 0; i < drugs.Count(); ++i) {
            const RecordDictionary& drug = *drugs.ValueAt(i);
            auto* item = new QTreeWidgetItem();
            item->setText(0, drugs.KeyAt(i));
            item->setText(1, FieldValue::Text(drug.Value(QStringLiteral("Name"))));
            int column = 2;
            for (const char* name : {"StartingDose", "MaximumDose", "MaximumConcentration"}) {
                item->setText(column, NumberText::Format(FieldValue::Double(drug.Value(QString::fromLatin1(name))),
                                                         NumberText::FourDecimals));
                item->setTextAlignment(column++, Qt::AlignRight | Qt::AlignVCenter);
            }
            tree->addTopLevelItem(item);
        }
        tree->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        rows = tree->topLevelItemCount();
        tree.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(PlainTreeOfTheSameRows)->Apply(Libraries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    Root = bench.Root();
    return bench.Run(argc, argv);
}
