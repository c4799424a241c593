// One keystroke in a desired-dose field of a full calculator: eight drug rows
// and a pump with a bolus device, from the text change until every computed
// field is written. Beside it, writing the same number of plain field texts.
//
// Then the keystroke as the user meets it: a key pressed in the shown window,
// until the window has painted all it changed. Beside it, a shown window of
// plain fields where the same fields lie, one of them getting the same key and
// the others the texts the calculation writes on it.
#include "calculator/MainWindow.h"
#include "data/DatabaseHelperClass.h"
#include "support/BenchApp.h"
#include "support/PaintWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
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
    // Hidden, so nothing is marked for painting.
    window->hide();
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

// The typed field holds this; the key appends a digit or takes it back.
const QString TypedStart = QStringLiteral("1.2");
const Qt::Key Keys[] = {Qt::Key_5, Qt::Key_Backspace};

QList<QLineEdit*> WrittenBy(MainWindow* window)
{
    QList<QLineEdit*> fields {window->RateTextField()};
    for (int row = 1; row < 8; ++row) fields << window->ConcentrationTextField(row);
    for (int row = 0; row < 8; ++row) fields << window->ActualDailyDoseTextField(row);
    fields << window->RefillIntervalWithoutPTM() << window->RefillIntervalWithPTM();
    return fields;
}

// The full window shown at its design size, row 0's dose field holding the
// focus with the cursor after TypedStart.
MainWindow* ShownWindow()
{
    MainWindow* window = FullWindow();
    if (!window->isVisible()) {
        MainWindow::SetScreenArea([](const QWidget&) { return QRect(0, 0, 1280, 1024); });
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fprintf(stderr, "The main window was never shown.\n");
            std::exit(1);
        }
    }
    window->activateWindow();
    QLineEdit* field = window->DesiredDoseTextField(0);
    field->setFocus();
    field->setText(TypedStart);
    field->end(false);
    PaintWatch::Settle(window);
    return window;
}

// What the calculation writes into WrittenBy's fields after each of Keys.
QList<QStringList> TextsOfKeys()
{
    static QList<QStringList> texts;
    if (!texts.isEmpty()) return texts;
    MainWindow* window = ShownWindow();
    for (Qt::Key key : Keys) {
        QTest::keyClick(window->windowHandle(), key);
        QStringList written;
        for (QLineEdit* field : WrittenBy(window)) written << field->text();
        texts << written;
    }
    PaintWatch::Settle(window);
    return texts;
}

void PaintedKeystroke(benchmark::State& state)
{
    const QList<QStringList> texts = TextsOfKeys();
    if (texts.at(0) == texts.at(1)) {
        state.SkipWithError("the keys change no result");
        return;
    }
    MainWindow* window = ShownWindow();
    PaintWatch watch(window);
    int i = 0;
    for (auto _ : state) {
        QTest::keyClick(window->windowHandle(), Keys[i++ & 1]);
        if (!watch.AwaitPaint()) {
            state.SkipWithError("the window did not paint after the key");
            break;
        }
    }
    QStringList written;
    for (QLineEdit* field : WrittenBy(window)) written << field->text();
    if (i > 0 && written != texts.at((i - 1) & 1)) state.SkipWithError("the keys did not reach the dose field");
    watch.Report(state);
}
BENCHMARK(PaintedKeystroke)->Unit(benchmark::kMicrosecond);

// Plain fields with the calculator's fonts, states and places, in a plain
// window of its size.
struct PlainWindow {
    QWidget window;
    QLineEdit* typed = nullptr;
    QList<QLineEdit*> written;

    PlainWindow()
    {
        MainWindow* calculator = FullWindow();
        window.resize(calculator->size());
        auto copy = [&](QLineEdit* model) {
            auto* field = new QLineEdit(&window);
            field->setGeometry(QRect(model->mapTo(calculator, QPoint(0, 0)), model->size()));
            field->setFont(model->font());
            field->setAlignment(model->alignment());
            field->setReadOnly(model->isReadOnly());
            field->setEnabled(model->isEnabled());
            field->setText(model->text());
            return field;
        };
        typed = copy(calculator->DesiredDoseTextField(0));
        for (QLineEdit* model : WrittenBy(calculator)) written << copy(model);
    }
};

void PlainPaintedKeystroke(benchmark::State& state)
{
    const QList<QStringList> texts = TextsOfKeys();
    static PlainWindow* plain = nullptr;
    if (!plain) {
        plain = new PlainWindow;
        // As the calculation does: the writes follow the typed text at once.
        QObject::connect(plain->typed, &QLineEdit::textChanged, [texts](const QString& typed) {
            const QStringList& written = texts.at(typed == TypedStart ? 1 : 0);
            for (qsizetype f = 0; f < plain->written.size(); ++f) plain->written.at(f)->setText(written.at(f));
        });
        // Beside the calculator, on a screen with room for both.
        plain->window.move(FullWindow()->frameGeometry().topRight() + QPoint(10, 0));
        plain->window.show();
        if (!QTest::qWaitForWindowExposed(&plain->window)) {
            state.SkipWithError("the plain window was never shown");
            return;
        }
    }
    plain->window.activateWindow();
    plain->typed->setFocus();
    plain->typed->setText(TypedStart);
    plain->typed->end(false);
    PaintWatch::Settle(&plain->window);
    PaintWatch watch(&plain->window);
    int i = 0;
    for (auto _ : state) {
        QTest::keyClick(plain->window.windowHandle(), Keys[i++ & 1]);
        if (!watch.AwaitPaint()) {
            state.SkipWithError("the window did not paint after the key");
            break;
        }
    }
    QStringList written;
    for (QLineEdit* field : plain->written) written << field->text();
    if (i > 0 && written != texts.at((i - 1) & 1)) state.SkipWithError("the keys did not reach the typed field");
    watch.Report(state);
}
BENCHMARK(PlainPaintedKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    bench.app().DatabaseHelper()->OpenDatabase();
    return bench.Run(argc, argv);
}
