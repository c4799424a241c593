// The first selection of the middle row in a pick-by-name sheet just opened
// on many combinations, until the list has been repainted: as the sheet is
// built (every row one line, so one row's height serves them all) and,
// beside it, with every row above measured on its own.
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "base/RecordsByID.h"
#include "support/BenchApp.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class Sheet : public OpenByNameInfoWindow {
public:
    using OpenByNameInfoWindow::OpenByNameInfoWindow;
    using OpenByNameInfoWindow::PopulateList;
};

RecordsByID Combinations(int count)
{
    RecordsByID choices;
    for (int n = 0; n < count; ++n) {
        auto record = std::make_shared<RecordDictionary>();
        record->SetValue(QStringLiteral("Name"), QStringLiteral("Patient combination %1").arg(n));
        record->SetValue(QStringLiteral("Info"), QStringLiteral("Refilled every 30 days; bolus allowed twice a day"));
        choices.Insert(QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')), record);
    }
    return choices;
}

// Arguments: the number of rows; 1 for the sheet as built, 0 for rows of
// their own heights.
void SelectTheMiddleRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const RecordsByID choices = Combinations(rows);
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<Sheet>(WindowRegistry<OpenByNameInfoWindow>::Registered());
        sheet->ChoicesDictionary = &choices;
        sheet->PopulateList();
        QTreeWidget* list = sheet->ChoicesListbox();
        if (state.range(1) == 0) list->setUniformRowHeights(false);
        sheet->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        list->setCurrentItem(list->topLevelItem(rows / 2));
        QCoreApplication::processEvents();

        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SelectTheMiddleRow)
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    return bench.Run(argc, argv);
}
