// The program's JSON reader beside Qt's (QJsonDocument::fromJson(...).toVariant())
// on a typical record file and on a 1 MB document.
#include "base/JSONHelperClass.h"

#include <QFile>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

QByteArray RecordFile()
{
    QFile file(QStringLiteral(TAVRIN_BENCH_DATA_DIR "/records/Standard (Medication Combination).json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// An export of many combinations: the record file again and again, each with
// its own numbers, in one array.
QByteArray LargeDocument()
{
    const QByteArray record = RecordFile();
    QByteArray document = "{\"Records\":[";
    for (int i = 0; document.size() < 1024 * 1024; ++i) {
        if (i > 0) document += ',';
        QByteArray copy = record;
        copy.replace("\"DrugDose0\":1.5", "\"DrugDose0\":" + QByteArray::number(1.5 + i * 0.001));
        document += copy;
    }
    document += "]}";
    return document;
}

const QByteArray& Input(int which)
{
    static const QByteArray small = RecordFile();
    static const QByteArray large = LargeDocument();
    return which == 0 ? small : large;
}

void TavrinReader(benchmark::State& state)
{
    const QByteArray& text = Input(int(state.range(0)));
    if (text.isEmpty()) state.SkipWithError("record file not found");
    for (auto _ : state) {
        auto object = JSONHelperClass().parse(QByteArrayView(text));
        if (!object) state.SkipWithError("did not parse");
        benchmark::DoNotOptimize(object);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void QtReader(benchmark::State& state)
{
    const QByteArray& text = Input(int(state.range(0)));
    if (text.isEmpty()) state.SkipWithError("record file not found");
    for (auto _ : state) {
        QVariant value = QJsonDocument::fromJson(text).toVariant();
        if (!value.isValid()) state.SkipWithError("did not parse");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

}  // namespace

// Argument 0: the record file (about 2.4 KB); 1: the 1 MB document.
BENCHMARK(TavrinReader)->Arg(0)->Arg(1);
BENCHMARK(QtReader)->Arg(0)->Arg(1);
