// Costs of the database work a user waits for: the open at start-up, the new
// file of a first start, one save, the row counts and the list of a
// pick-by-name sheet.
// The files live on the disk of this machine (under TMPDIR, or /tmp).
#include "app/App.h"
#include "support/BenchApp.h"
#include "support/BenchDatabase.h"
#include "data/DatabaseHelperClass.h"
#include "base/DatabaseSchema.h"
#include "data/HashHelperClass.h"
#include "data/RecordExchange.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

QString Root;

// One record of a medication combination as a save writes it.
DatabaseRecord Combination(int n, const QString& id)
{
    DatabaseRecord record;
    for (const auto& [column, type] : DatabaseSchema::MedicationCombinationColumns()) {
        if (type == u"double") record.Column(column, 0.25 * (n % 40) + 1.0 / 3.0);
        else record.Column(column, QStringLiteral("Morphine"));
    }
    record.Column(QStringLiteral("DateTime"), QStringLiteral("2024-02-03 09:05:07"));
    record.Column(QStringLiteral("MedicationCombinationID"), id);
    record.Column(QStringLiteral("Name"), QStringLiteral("Patient combination %1").arg(n));
    record.Column(QStringLiteral("Info"), QStringLiteral("Refilled every 30 days; bolus allowed twice a day"));
    return record;
}

// A seeded database holding that many combinations, made once per size;
// the application then works on it.
void UseDatabaseWith(int combinations)
{
    static std::map<int, QString> folders;
    App& app = App::Instance();
    auto found = folders.find(combinations);
    if (found == folders.end()) {
        const QString folder = QDir(Root).filePath(QStringLiteral("db%1").arg(combinations));
        DatabaseHelperClass& db = OpenDatabaseIn(app, folder);
        for (int n = 0; n < combinations; ++n)
            db.InsertRecord(QStringLiteral("MedicationCombinations"),
                            Combination(n, app.HashHelper()->MakeHashForUniqueString(app.MACAddress())));
        db.TransactionCommit();
        found = folders.emplace(combinations, folder).first;
    }
    OpenDatabaseIn(app, found->second);
}

void OpenAtStartUp(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    for (auto _ : state) {
        auto helper = std::make_shared<DatabaseHelperClass>(App::Instance(), App::Instance(), App::Instance().Binding());
        helper->OpenDatabase();
        benchmark::DoNotOptimize(helper->MainDatabase->IsConnected());
    }
}
BENCHMARK(OpenAtStartUp)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void InsertOneRecordAndCommit(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    DatabaseHelperClass& db = *App::Instance().DatabaseHelper();
    int n = 0;
    for (auto _ : state) {
        ++n;
        db.InsertRecord(QStringLiteral("MedicationCombinations"), Combination(n, QStringLiteral("BENCH%1").arg(n)));
        db.TransactionCommit();
    }
    db.SQLExecute(QStringLiteral("delete from MedicationCombinations where MedicationCombinationID like 'BENCH%'"));
    db.TransactionCommit();
}
BENCHMARK(InsertOneRecordAndCommit)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// A first save as the helper does it: a fresh identifier, the insert, the
// commit and the read-back of the row.
void SaveNewCombination(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    App& app = App::Instance();
    DatabaseHelperClass& db = *app.DatabaseHelper();
    int n = 0;
    QStringList made;
    for (auto _ : state) {
        const QString id = db.GetUniqueIDForTable(QStringLiteral("MedicationCombinations"),
                                                  QStringLiteral("MedicationCombinationID"), app.MACAddress());
        db.InsertRecord(QStringLiteral("MedicationCombinations"), Combination(++n, id));
        db.TransactionCommit();
        benchmark::DoNotOptimize(
            db.SQLSelect(QStringLiteral("select * from MedicationCombinations where MedicationCombinationID = ?"), {id}));
        made.append(id);
    }
    for (const QString& id : made)
        db.SQLExecute(QStringLiteral("delete from MedicationCombinations where MedicationCombinationID = ?"), {id});
    db.TransactionCommit();
}
BENCHMARK(SaveNewCombination)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What a first start spends on its database: from no file to a new one open
// with its tables, its version row and the shipped drugs and pumps.
void CreateAtFirstStart(benchmark::State& state)
{
    App& app = App::Instance();
    const QString folder = QDir(Root).filePath(QStringLiteral("first"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        app.SetAppDataFolder(folder);
        auto helper = std::make_shared<DatabaseHelperClass>(app, app, app.Binding());
        state.ResumeTiming();
        helper->OpenDatabase();
        benchmark::DoNotOptimize(helper->MainDatabase->IsConnected());
    }
}
BENCHMARK(CreateAtFirstStart)->Unit(benchmark::kMillisecond);

void RecordCount(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    DatabaseHelperClass& db = *App::Instance().DatabaseHelper();
    for (auto _ : state) benchmark::DoNotOptimize(db.GetRecordCount(QStringLiteral("MedicationCombinations")));
}
BENCHMARK(RecordCount)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The list of a pick-by-name sheet: identifier, name and information of every row.
void PickByNameList(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    for (auto _ : state) {
        const auto list = RecordExchange::ListForPicking(*App::Instance().DatabaseHelper(),
                                                         QStringLiteral("MedicationCombinations"),
                                                         QStringLiteral("MedicationCombinationID"));
        benchmark::DoNotOptimize(list->Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PickByNameList)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Every column of every row, for comparison with the list.
void WholeTableSelect(benchmark::State& state)
{
    UseDatabaseWith(int(state.range(0)));
    DatabaseHelperClass& db = *App::Instance().DatabaseHelper();
    for (auto _ : state) benchmark::DoNotOptimize(db.SQLSelect(QStringLiteral("SELECT * from MedicationCombinations")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WholeTableSelect)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    Root = bench.Root();
    return bench.Run(argc, argv);
}
