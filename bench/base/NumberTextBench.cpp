// Number text is written for every computed field on every keystroke.
#include "base/NumberText.h"

#include <benchmark/benchmark.h>

static void FormatFourDecimals(benchmark::State& state)
{
    double value = 1.23456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberText::Format(value, u"####.0000"));
        // Steps the input each pass, 1.23456789 then 1.23556789, so the fourth-decimal text
        // differs from the last.
        value += 0.001;
    }
}
BENCHMARK(FormatFourDecimals);

static void ShortestText(benchmark::State& state)
{
    double value = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberText::FromDouble(value));
        // Neither 0.1 nor 0.001 is exact in binary, so the sums gather rounding error and drift
        // off short decimals.
        value += 0.001;
    }
}
BENCHMARK(ShortestText);

static void ReadLeadingNumber(benchmark::State& state)
{
    // Made before the loop, so only the reading is timed; text follows the number.
    const QString text = QStringLiteral("123.4567 mg");
    for (auto _ : state) benchmark::DoNotOptimize(NumberText::LeadingNumber(text));
}
BENCHMARK(ReadLeadingNumber);

BENCHMARK_MAIN();
