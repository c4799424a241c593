#include "base/AppConstants.h"
#include "printing/PrintFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Papers on which a table of eight drugs may not fit below the report's
// first lines.
constexpr Paper ShortPapers[] = {
    {QPageSize::A5, QPageLayout::Portrait, "A5 portrait"},
    {QPageSize::A5, QPageLayout::Landscape, "A5 landscape"},
    {QPageSize::Letter, QPageLayout::Portrait, "Letter portrait"},
    {QPageSize::Letter, QPageLayout::Landscape, "Letter landscape"},
    {QPageSize::A4, QPageLayout::Landscape, "A4 landscape"},
};

const QStringList Drugs = {QStringLiteral("Morphine"),   QStringLiteral("Hydromorphone"),
                           QStringLiteral("Ziconitide"), QStringLiteral("Fentanyl"),
                           QStringLiteral("Sufentanil"), QStringLiteral("Bupivacaine"),
                           QStringLiteral("Clonidine"),  QStringLiteral("Baclofen")};

const QStringList ColumnTitles = {QStringLiteral("Drug"), QStringLiteral("Desired Dose per Day (mg)"),
                                  QStringLiteral("Concentration (mg/ml)"),
                                  QStringLiteral("Actual Daily Dose with PTM (mg)")};

const QRegularExpression PageMark(QStringLiteral("Page (\\d+) of (\\d+)"));

class MedicationReportPagesTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        AddDrug(QStringLiteral("Baclofen"), 5, 1, 10);
        const int pump = w->PumpPopupMenu()->findText(QStringLiteral("Medtronic Synchromed II (20 ml reservoir)"));
        ASSERT_GE(pump, 0);
        w->PumpPopupMenu()->SetListIndex(pump);
        for (int row = 0; row < 8; ++row) Choose(row, Drugs[row]);
        Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
        w->CurrentMedicationCombinationNameField()->setText(QStringLiteral("Evening mix"));
    }

    static QString Words(int length)
    {
        QString text;
        for (int i = 0; text.size() < length; ++i) text += QStringLiteral("note%1 ").arg(i, 3, 10, QChar(u'0'));
        text.truncate(length);
        return text;
    }

    // The report with that many characters of text above the drug table:
    // patient information up to its limit, the rest the combination's Info.
    void Print(int above)
    {
        const QString info = Words(std::min(above, 1000));
        w->CurrentMedicationCombinationInfoField()->setText(Words(above - int(info.size())));
        responder->Then([info](QDialog& window) {
            if (!info.isEmpty()) ScriptedDialogResponder::Type(window, QStringLiteral("InfoField"), info);
            ScriptedDialogResponder::Press(window, QStringLiteral("PrintButton"));
        });
        w->DoMenuFilePrintMedicationReport();
    }

    // A later page starts with a line naming the report, the combination and
    // the date (wrapped where the paper is narrow), with the page's number
    // against the right margin of its first line.
    static void ExpectRunningHead(const QStringList& lines, int page, int pages)
    {
        const QString mark = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
        EXPECT_TRUE(lines.value(0).startsWith(u"Medication Report - Evening mix - ")) << lines.value(0).toStdString();
        EXPECT_TRUE(lines.value(0).endsWith(mark)) << lines.value(0).toStdString();
        const QString head = QStringLiteral("Medication Report - Evening mix - ") + AppConstants::GetLongDateTimeString();
        EXPECT_TRUE(lines.join(u' ').simplified().remove(mark).simplified().startsWith(head))
            << lines.join(u' ').toStdString();
    }

    // Checks the last report page by page, read back from its PDF; gives
    // the number of pages the table's rows stand on.
    int ExpectTableKeptWithItsTitles()
    {
        const QString pdf = printing->Written.last();
        const QStringList pages = PdfPages(pdf);
        const QList<PdfWord> words = PdfWords(pdf);
        const double scale = 72.0 / printing->JobResolution;
        auto points = [&](int x) { return printing->JobPrintable.left() + x * scale; };
        // The columns' left edges, from where the titles were drawn.
        QList<int> columns;
        for (const Drawn& text : printing->Texts()) {
            if (text.bold && !columns.contains(text.x)) columns.append(text.x);
        }
        std::sort(columns.begin(), columns.end());
        EXPECT_EQ(columns.size(), 4);
        if (columns.size() != 4) return 0;

        // Each row by its first word, in the first column.
        QList<PdfWord> rows;
        for (const PdfWord& word : words) {
            const QString name = word.text.endsWith(u'*') ? word.text.chopped(1) : word.text;
            if (Drugs.contains(name) && qAbs(word.box.left() - points(columns[0])) < 1) rows.append(word);
        }
        QStringList rowNames;
        for (const PdfWord& row : rows) rowNames.append(row.text);
        EXPECT_EQ(rowNames.join(u' ').toStdString(), (QStringLiteral("Morphine* ") + Drugs.mid(1).join(u' ')).toStdString())
            << "every row once, in order";

        QSet<int> rowPages;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(QStringLiteral("page %1 of %2").arg(p + 1).arg(pages.size()).toStdString());
            const QStringList lines = Lines(pages[p]);
            QStringList marks;
            for (const QString& line : lines) {
                const QRegularExpressionMatch match = PageMark.match(line);
                if (match.hasMatch()) marks.append(match.captured(0));
            }
            EXPECT_EQ(marks.join(u'|').toStdString(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()).toStdString());
            if (p > 0) ExpectRunningHead(lines, int(p) + 1, int(pages.size()));

            QList<PdfWord> onPage;
            for (const PdfWord& row : rows) {
                if (row.page == p) onPage.append(row);
            }
            int titlesHere = 0;
            for (const PdfWord& word : words) {
                if (word.page == p && word.text == u"Desired") ++titlesHere;
            }
            if (onPage.isEmpty()) {
                EXPECT_EQ(titlesHere, 0) << "titles without a row";
                continue;
            }
            rowPages.insert(int(p));
            EXPECT_EQ(titlesHere, 1);
            // The titles, column by column, between the heading "Drugs" (or,
            // on a page the table continues on, the running head, which ends
            // with the date) and the page's first row.
            double top = -1;
            for (const QString& above : {QStringLiteral("Drugs"),
                                         AppConstants::GetLongDateTimeString().split(u' ').last()}) {
                for (const PdfWord& word : words) {
                    if (word.page == p && word.text == above && top < 0) top = word.box.bottom();
                }
            }
            EXPECT_GE(top, 0);
            QStringList titles(columns.size());
            for (const PdfWord& word : words) {
                if (word.page != p || word.box.top() <= top || word.box.bottom() >= onPage.first().box.top()) continue;
                qsizetype column = columns.size() - 1;
                while (column > 0 && points(columns[column]) > word.box.left() + 0.5) --column;
                titles[column] = (titles[column] + u' ' + word.text).trimmed();
            }
            EXPECT_EQ(titles.join(u'|').toStdString(), ColumnTitles.join(u'|').toStdString()) << "the column titles above the page's first row";
        }
        // The footnote on the last row's page.
        qsizetype footnotePage = -1;
        for (const PdfWord& word : words) {
            if (word.text == u"Independent") footnotePage = word.page;
        }
        EXPECT_EQ(footnotePage, rows.value(rows.size() - 1).page);
        ExpectNothingOverprintedOrOffThePage(pdf);
        // Nor into the bottom margin.
        const double foot = printing->JobPrintable.bottom() - 30 * scale;
        for (const PdfWord& word : words) {
            EXPECT_LE(word.box.bottom(), foot + 0.5) << word.text.toStdString() << " on page " << word.page + 1;
        }
        return int(rowPages.size());
    }
};

TEST_F(MedicationReportPagesTest, TheDrugTableNeverPartsFromItsTitlesOrItsFootnote)
{
    // Longer texts above it move the table down the page: on each paper it
    // fits on the first page, breaks before its last row and footnote,
    // breaks between its rows, or moves whole to the next page.
    struct Case {
        Paper paper;
        QList<int> above;
    };
    const Case cases[] = {
        {ShortPapers[0], {0, 1000, 1300, 1600, 2900}},
        {ShortPapers[1], {0, 500, 900, 2500}},
        {ShortPapers[2], {0, 3800, 4200, 4700}},
        {ShortPapers[3], {0, 2500, 3200, 3800}},
        {ShortPapers[4], {0, 2700, 3400, 4100}},
    };
    int split = 0, moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.name);
        UsePaper(c.paper);
        for (int above : c.above) {
            SCOPED_TRACE(above);
            Print(above);
            if (ExpectTableKeptWithItsTitles() > 1) ++split;
            if (printing->TextDrawn(QStringLiteral("Drugs")).page > 0) ++moved;
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(split, 0) << "some table runs over two pages, with its titles on both";
    EXPECT_GT(moved, 0) << "some table starts on a later page";
}

TEST_F(MedicationReportPagesTest, WithOneRowOrNoneTheHeadingTitlesAndFootnoteStandTogether)
{
    // Row 0 alone, then no drug at all: the first row is the last, and with
    // none the titles keep the footnote.
    for (int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        for (int row = 7; row >= keep; --row) Choose(row, QStringLiteral("<Select Drug>"));
        UsePaper(ShortPapers[1]);
        int moved = 0;
        for (int above = 0; above <= 1400; above += 100) {
            SCOPED_TRACE(above);
            Print(above);
            QMap<QString, int> pageOf;
            for (const PdfWord& word : PdfWords(printing->Written.last())) {
                if (!pageOf.contains(word.text)) pageOf.insert(word.text, word.page);
            }
            const int heading = pageOf.value(QStringLiteral("Drugs"), -1);
            EXPECT_GE(heading, 0);
            EXPECT_EQ(pageOf.value(QStringLiteral("Desired"), -1), heading);
            EXPECT_EQ(pageOf.value(QStringLiteral("Independent"), -1), heading);
            EXPECT_EQ(pageOf.value(QStringLiteral("Morphine*"), -1), keep ? heading : -1);
            if (heading > 0) ++moved;
        }
        EXPECT_GT(moved, 0) << "the table moves to the next page";
    }
}

// On the smallest papers too, every row stands on a page, whole, and every
// figure of the table is printed whole on one line: a figure broken over two
// lines ("0." and "2000") is read as two.
TEST_F(MedicationReportPagesTest, OnTheSmallestPapersEveryRowAndFigureIsWholeOnAPage)
{
    const Paper small[] = {
        {QPageSize::A6, QPageLayout::Portrait, "A6 portrait"},
        {QPageSize::A6, QPageLayout::Landscape, "A6 landscape"},
        {QPageSize::A7, QPageLayout::Portrait, "A7 portrait"},
        {QPageSize::A7, QPageLayout::Landscape, "A7 landscape"},
    };
    for (const Paper& paper : small) {
        SCOPED_TRACE(paper.name);
        UsePaper(paper);
        Print(0);
        const QString pdf = printing->Written.last();
        ExpectNothingOverprintedOrOffThePage(pdf);
        QStringList words;
        for (const PdfWord& word : PdfWords(pdf)) words.append(word.text);
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            for (QLineEdit* field : {static_cast<QLineEdit*>(w->DesiredDoseTextField(row)),
                                     static_cast<QLineEdit*>(w->ConcentrationTextField(row))}) {
                EXPECT_TRUE(words.contains(field->text())) << field->text().toStdString() << " printed whole";
            }
        }
        if (HasFailure()) return;
    }
}

// A heading wider than the paper wraps, at twice the text's size: each of
// its lines is kept with the line below it, so at the foot of an A7 page
// the heading is never printed alone or below the margin. Patient
// information longer than an A7 page goes on over the next, never below the
// margin either.
TEST_F(MedicationReportPagesTest, AWrappedHeadingIsKeptWithTheLineBelowItAndALongTextGoesOnOverThePage)
{
    UsePaper({QPageSize::A7, QPageLayout::Portrait, "A7 portrait"});
    int wrapped = 0;
    for (int above = 0; above <= 1000; above += 25) {
        SCOPED_TRACE(above);
        Print(above);
        const QString pdf = printing->Written.last();
        ExpectNothingOverprintedOrOffThePage(pdf);
        const QList<PdfWord> words = PdfWords(pdf);
        const auto heading = std::find_if(words.cbegin(), words.cend(),
                                          [](const PdfWord& word) { return word.text == u"Combination"; });
        ASSERT_NE(heading, words.cend());
        ASSERT_NE(heading + 1, words.cend());
        const PdfWord& first = *(heading - 1);
        ASSERT_EQ(first.text, u"Medication");
        if (first.box.top() < heading->box.top()) ++wrapped;
        EXPECT_EQ(first.page, heading->page);
        EXPECT_EQ((heading + 1)->text, u"Name:");
        EXPECT_EQ((heading + 1)->page, heading->page) << "the heading ends page " << heading->page + 1;
        if (HasFailure()) return;
    }
    EXPECT_GT(wrapped, 0) << "the heading is wider than the paper";
}

}  // namespace
