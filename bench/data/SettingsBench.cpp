// Reading a preferences file as its lines grow, every line its own key (the
// reader's worst case): the time a linear reader takes grows as the lines
// do. The suite asserts the keys the reading looks at; this is its time.
#include "app/App.h"
#include "data/PreferenceClass.h"
#include "support/BenchApp.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void ReadPreferences(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QByteArray text = "Region,Canada\nFormatVersion,1.0\n";
    for (int n = 0; n < lines; ++n) text += "k" + QByteArray::number(n) + ",\n";
    text += "Region,France\n";
    PreferenceClass& preferences = *App::Instance().Preferences();
    QFile file(preferences.FilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        state.SkipWithError("the preferences file could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        if (!preferences.GetPreferences()) {
            state.SkipWithError("the preferences were not read");
            break;
        }
    }
    state.SetComplexityN(lines);
    state.counters["keys"] = double(preferences.CopyPreferences().size());
}
BENCHMARK(ReadPreferences)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    return bench.Run(argc, argv);
}
