// The main window's start, its popups filled from the libraries, over 10,000
// drugs, pumps and combinations (a hundred drugs long-named) beside the same
// start over the shipped library; and one refill of the drug popups, as the
// drug library's Done makes it, over 1,000 drugs with a hundred long names
// beside 1,000 short ones, with no drug in the rows and with two.
#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "base/DatabaseSchema.h"
#include "support/BenchApp.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <map>
#include <tuple>

namespace {

QString Root;

// After the shipped drugs, by name; with long names every hundredth of them.
QString DrugName(int n, int count, bool longNames)
{
    const bool named = longNames && n % (count / 100) == 0;
    return QStringLiteral("Drug %1").arg(n, 5, 10, QChar(u'0'))
        + (named ? QStringLiteral(" hydrochloride, preservative-free solution for intrathecal infusion") : QString());
}

void AddItems(DatabaseHelperClass& db, int drugs, int others, bool longNames)
{
    for (int n = 0; n < drugs; ++n)
        db.InsertRecord(QStringLiteral("Drugs"),
                        DrugRow(n, {.name = DrugName(n, drugs, longNames),
                                    .info = QStringLiteral("bench drug"),
                                    .maximumDose = 10.0,
                                    .startingDose = 1.0,
                                    .maximumConcentration = 10.0}));
    for (int n = 0; n < others; ++n) {
        DatabaseRecord pump;
        pump.Column(QStringLiteral("PumpID"), RowIdentifier(n));
        pump.Column(QStringLiteral("DefaultPump"), false);
        pump.Column(QStringLiteral("Name"), QStringLiteral("Pump %1").arg(n));
        pump.Column(QStringLiteral("Info"), QStringLiteral("bench pump"));
        pump.Column(QStringLiteral("Manufacturer"), QStringLiteral("Maker"));
        pump.Column(QStringLiteral("Model"), QStringLiteral("M%1").arg(n));
        pump.Column(QStringLiteral("Version"), QStringLiteral("1.0"));
        pump.Column(QStringLiteral("Lifespan"), QStringLiteral("7 years"));
        pump.Column(QStringLiteral("HasPTM"), n % 2 == 0);
        pump.Column(QStringLiteral("InfusionRate"), 1.0);
        pump.Column(QStringLiteral("ReservoirVolume"), 20);
        db.InsertRecord(QStringLiteral("Pumps"), pump);

        DatabaseRecord combination;
        for (const auto& [column, type] : DatabaseSchema::MedicationCombinationColumns())
            combination.Column(column, type == u"double" ? QVariant(1.0) : QVariant(QStringLiteral("Morphine")));
        combination.Column(QStringLiteral("MedicationCombinationID"), RowIdentifier(n));
        combination.Column(QStringLiteral("Name"), QStringLiteral("Combination %1").arg(n));
        db.InsertRecord(QStringLiteral("MedicationCombinations"), combination);
    }
    db.TransactionCommit();
}

// A seeded database with that many more drugs and that many pumps and
// combinations, made once; the application then works on it with no main
// window.
void UseDatabase(int drugs, int others, bool longNames)
{
    static std::map<std::tuple<int, int, bool>, QString> folders;
    static QString current;
    App& app = App::Instance();
    const auto key = std::make_tuple(drugs, others, longNames);
    auto found = folders.find(key);
    if (found == folders.end()) {
        const QString folder =
            QDir(Root).filePath(QStringLiteral("db-%1-%2-%3").arg(drugs).arg(others).arg(longNames ? 1 : 0));
        AddItems(OpenDatabaseIn(app, folder), drugs, others, longNames);
        found = folders.emplace(key, folder).first;
        current.clear();
    }
    if (current == found->second) return;
    delete MainWindow::Existing();
    OpenDatabaseIn(app, found->second);
    current = found->second;
}

// The window made, filled and shown, as start-up shows it; then let go.
void Start(benchmark::State& state)
{
    const int items = int(state.range(0));
    UseDatabase(items, items, items > 0);
    for (auto _ : state) {
        MainWindow* window = MainWindow::Instance();
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
}
// 0: the shipped library alone, the bare window.
BENCHMARK(Start)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// The eight drug popups refilled over 1,000 drugs; 1: a hundred of them long-named.
void Refill(benchmark::State& state)
{
    UseDatabase(1000, 0, state.range(0) != 0);
    MainWindow* window = MainWindow::Instance();
    for (auto _ : state) window->SetDrugPopupMenu();
    state.counters["rows"] = window->DrugPopupMenu(0)->count();
}
BENCHMARK(Refill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same refill with rows 0 and 1 holding drugs, as when the drug library
// closes after an edit: each row takes its drug again, row 1 the library's
// last long-named one (with short names, the same drug short-named).
void RefillKeepingDrugs(benchmark::State& state)
{
    const bool longNames = state.range(0) != 0;
    UseDatabase(1000, 0, longNames);
    MainWindow* window = MainWindow::Instance();
    window->SetDrugPopupMenu();
    PopupMenu* first = window->DrugPopupMenu(0);
    PopupMenu* second = window->DrugPopupMenu(1);
    first->SetListIndex(first->findText(QStringLiteral("Morphine")));
    second->SetListIndex(second->findText(DrugName(990, 1000, longNames)));
    const QString held = second->Text();
    if (!window->RowHasDrug(0) || !window->RowHasDrug(1)) {
        state.SkipWithError("rows 0 and 1 hold no drugs");
        return;
    }
    for (auto _ : state) window->SetDrugPopupMenu();
    if (second->Text() != held) state.SkipWithError("row 1 lost its drug in the refill");
    state.counters["rows"] = second->count();
    state.counters["name"] = double(held.size());
}
BENCHMARK(RefillKeepingDrugs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    Root = bench.Root();
    return bench.Run(argc, argv);
}
