#include "printing/PrintFixture.h"

#include "widgets/TextField.h"

#include <QDialog>
#include <QRegularExpression>
#include <functional>
#include <string>

// No report cuts a name: a drug's, a pump's or a combination's name too long
// for its column or its line wraps onto more lines, every letter printed
// in order, each figure of it whole on one line.

namespace {

const QString Middle = QStringLiteral(
    " preservative-free solution for continuous intrathecal infusion through an implanted programmable pump");

struct Family {
    const char* differ;
    QStringList names;
};

const Family Families[] = {
    {"at their end",
     {QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 10 mg/ml"),
      QStringLiteral("Morphine sulfate") + Middle + QStringLiteral(" 25 mg/ml")}},
    {"in their middle",
     {QStringLiteral("Morphine sulfate 10 mg/ml") + Middle, QStringLiteral("Morphine sulfate 25 mg/ml") + Middle}},
    {"at their start",
     {QStringLiteral("Hydromorphone hydrochloride") + Middle, QStringLiteral("Oxymorphone hydrochloride") + Middle}},
    {"inside one long word",
     {QStringLiteral("Morphinesulfatepreservativefreesolutionforintrathecalinfusion10mg/ml"),
      QStringLiteral("Morphinesulfatepreservativefreesolutionforintrathecalinfusion125mg/ml")}},
    // A figure where a line of the drug column would end.
    {"in a figure inside one long word",
     {QStringLiteral("Morphinesulfatepreserv1250000unitsperlitre"), QStringLiteral("Morphinesulfatepreser1250001unitsperlitre"),
      QStringLiteral("Morphinesulfatepreservati125000unitsperlitre")}},
};

QStringList Figures(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    QStringList figures;
    for (auto match = figure.globalMatch(text); match.hasNext();) figures << match.next().captured();
    return figures;
}

QString Unspaced(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

class LongNamesOnPaperTest : public PrintFixture {
protected:
    void PrintMedicationReport()
    {
        responder->Then([](QDialog& sheet) { ScriptedDialogResponder::Press(sheet, QStringLiteral("PrintButton")); });
        w->DoMenuFilePrintMedicationReport();
    }

    // The report holds every name whole: its letters in the order they were
    // drawn, and every figure of it in one word on paper.
    void ExpectEveryNameWhole(const QStringList& names)
    {
        ASSERT_FALSE(printing->Written.isEmpty());
        const QString pdf = printing->Written.last();
        ExpectNothingOverprintedOrOffThePage(pdf);
        const QString drawn = Unspaced(Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
        QStringList words;
        for (const PdfWord& word : PdfWords(pdf)) words << word.text;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(drawn.contains(Unspaced(name)));
            for (const QString& figure : Figures(name)) {
                const bool whole = std::any_of(words.cbegin(), words.cend(),
                                               [&](const QString& word) { return Figures(word).contains(figure); });
                EXPECT_TRUE(whole) << figure.toStdString() << " is split over two lines";
            }
        }
    }
};

// Each report and each part of it that prints a name, over names that differ
// at their end, in their middle, at their start and inside one long word.
TEST_F(LongNamesOnPaperTest, NoReportCutsAName)
{
    UsePaper(Papers[0]);
    // Prints the names; those the last report holds.
    struct Report {
        const char* what;
        std::function<QStringList(const QStringList&)> print;
    };
    const Report reports[] = {
        {"the medication report's drug table", [this](const QStringList& names) {
             for (int row = 7; row >= 0; --row) Choose(row, MainWindow::SelectDrugText());
             ReplaceDrugs(names);
             for (int row = 0; row < names.size(); ++row) Choose(row, names[row]);
             PrintMedicationReport();
             return names;
         }},
        {"the medication report's pump section", [this](const QStringList& names) {
             for (const QString& name : names) {
                 w->SetPumpPopupMenu(false, AddPump(QStringLiteral("Medtronic"), name, QStringLiteral("8637-40"), true, 1, 40));
                 PrintMedicationReport();
                 ExpectEveryNameWhole({name});
             }
             return QStringList();
         }},
        {"the medication report's combination name", [this](const QStringList& names) {
             for (const QString& name : names) {
                 TextField::Write(w->CurrentMedicationCombinationNameField(), name);
                 PrintMedicationReport();
                 ExpectEveryNameWhole({name});
             }
             return QStringList();
         }},
        {"the drug library report", [this](const QStringList& names) {
             for (int row = 7; row >= 0; --row) Choose(row, MainWindow::SelectDrugText());
             ReplaceDrugs(names);
             w->DoMenuFilePrintDrugs();
             return names;
         }},
        {"the pump library report", [this](const QStringList& names) {
             for (const QString& name : names) AddPump(QStringLiteral("Medtronic"), name, QStringLiteral("8637-40"), true, 1, 40);
             w->SetPumpPopupMenu(false, QString());
             w->DoMenuFilePrintPumps();
             return names;
         }},
    };
    for (const Report& report : reports) {
        for (const Family& family : Families) {
            SCOPED_TRACE(std::string(report.what) + ", names differing " + family.differ);
            const QStringList printed = report.print(family.names);
            if (!printed.isEmpty()) ExpectEveryNameWhole(printed);
        }
    }
}

}  // namespace
