// One keystroke in a desired-dose field of a full calculator: eight drug rows
// and a pump with a bolus device, from the text change until every computed
// field is written. Beside it, writing the same number of plain field texts.
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/BenchApp.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

MainWindow* FullWindow()
{
    static MainWindow* window = nullptr;
    if (window) return window;
    window = MainWindow::Instance();
    const char* drugs[] = {"Morphine", "Clonidine", "Bupivacaine", "Fentanyl", "Sufentanil", "Hydromorphone",
                           "Ziconitide", "Clonidine"};
    for (int row = 0; row < 8; ++row) {
        PopupMenu* popup = window->DrugPopupMenu(row);
        popup->SetListIndex(popup->findText(QString::fromLatin1(drugs[row])));
    }
    // The first pump with a bolus device, so both refill intervals are computed.
    PopupMenu* pumps = window->PumpPopupMenu();
    for (int i = 0; i < pumps->count() && !window->PTMGroupBox()->isEnabled(); ++i) pumps->SetListIndex(i);
    bool full = window->PTMGroupBox()->isEnabled();
    for (int row = 0; row < 8; ++row) full = full && window->RowHasDrug(row);
    if (!full) {
        std::fprintf(stderr, "The seeded library lacks eight drugs or a pump with a bolus device.\n");
        std::exit(1);
    }
    return window;
}

// The fields one calculation writes: rate, seven concentrations, eight
// actual daily doses and two refill intervals.
constexpr int WrittenFields = 18;

void Keystroke(benchmark::State& state)
{
    MainWindow* window = FullWindow();
    // Row 0 fixes the rate, so every computed field changes.
    DoubleTextField* field = window->DesiredDoseTextField(0);
    const QString texts[] = {QStringLiteral("2"), QStringLiteral("2.5")};
    int i = 0;
    for (auto _ : state) field->setText(texts[i++ & 1]);
    state.counters["refill"] = window->RefillIntervalWithPTM()->value();
}
BENCHMARK(Keystroke)->Unit(benchmark::kMicrosecond);

void PlainFieldTexts(benchmark::State& state)
{
    QWidget parent;
    QList<QLineEdit*> fields;
    for (int f = 0; f < WrittenFields; ++f) fields.append(new QLineEdit(&parent));
    const QString texts[] = {QStringLiteral("1.2345"), QStringLiteral("6.7890")};
    int i = 0;
    for (auto _ : state) {
        const QString& text = texts[i++ & 1];
        for (QLineEdit* field : fields) field->setText(text);
    }
}
BENCHMARK(PlainFieldTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    bench.app().DatabaseHelper()->OpenDatabase();
    return bench.Run(argc, argv);
}
