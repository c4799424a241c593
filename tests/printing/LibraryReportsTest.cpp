/*
 * Prints the drug and pump libraries through the window's menu actions and checks the result from
 * two sides: the text read back from the PDF, and the drawing calls the fake platform recorded.
 * The PDF shows which records landed on which page; the recorded calls give exact positions, sizes
 * and order. A test sets up the records first, drugs in the database and pumps in the window's own
 * list, then prints, then reads the last PDF. The helpers that read Drawing see the latest print
 * only, so they are called before the next one.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "data/DatabaseHelperClass.h"
#include "printing/PrintFixture.h"
#include "support/PdfFonts.h"

#include <QRegularExpression>
#include <functional>

namespace {

class LibraryReportsTest : public PrintFixture {
protected:
    // The value of each "Name: " line, page by page.
    static QList<QStringList> NamesByPage(const QString& pdf)
    {
        // A page without names still adds an empty list, so the outer list has one entry for each
        // page of the PDF.
        QList<QStringList> pages;
        for (const QString& page : PdfPages(pdf)) {
            QStringList names;
            for (const QString& line : Lines(page)) {
                if (line.startsWith(u"Name: ")) names.append(line.mid(6));
            }
            pages.append(names);
        }
        return pages;
    }

    // Records 1 to count split at the pages' first records.
    static QList<QStringList> Expected(const QString& prefix, int count, const QList<int>& pageStarts)
    {
        QList<QStringList> pages;
        for (qsizetype p = 0; p < pageStarts.size(); ++p) {
            // A page ends just before the next page's first record, and the last page ends at
            // count. With 16 records and starts 1, 7 and 16 the pages hold 1 to 6, 7 to 15, and 16
            // alone. With count 0 and a start of 1 the inner loop does not run, which leaves one
            // page with no names.
            const int last = p + 1 < pageStarts.size() ? pageStarts[p + 1] - 1 : count;
            QStringList names;
            for (int record = pageStarts[p]; record <= last; ++record)
                names.append(prefix + QStringLiteral("%1").arg(record, 2, 10, QChar(u'0')));
            pages.append(names);
        }
        return pages;
    }

    // Every page after the first starts with its number and the running head
    // at the margin, in the base size, and then, below a blank line, with a
    // record's first line.
    void ExpectPagesStartAtTheMargin(const QString& report, const QString& firstLabel)
    {
        const std::vector<Drawn>& drawing = printing->Drawing;
        int pages = 1;
        for (const Drawn& d : drawing) pages += d.kind == Drawn::NewPage;
        for (std::size_t i = 0; i < drawing.size(); ++i) {
            if (drawing[i].kind != Drawn::NewPage) continue;
            // The three entries after a break are read by position, so the page number must be
            // drawn first, then the running head, then the record. A failure here leaves this
            // helper only, and the calling test goes on.
            ASSERT_LT(i + 3, drawing.size());
            const Drawn &mark = drawing[i + 1], &head = drawing[i + 2], &first = drawing[i + 3];
            // Recorded pages count from 0 and printed ones from 1: the text after the first break
            // has page 1 and must say Page 2.
            EXPECT_EQ(mark.text, QStringLiteral("Page %1 of %2").arg(mark.page + 1).arg(pages));
            EXPECT_EQ(mark.y, 30);
            EXPECT_GT(mark.x, head.x);
            EXPECT_EQ(head.text, report + QStringLiteral(" - ") + AppConstants::GetLongDateTimeString());
            EXPECT_EQ(QList<int>({head.x, head.y}), QList<int>({30, 30}));
            for (const Drawn& d : {mark, head}) {
                EXPECT_EQ(d.size, 9);
                EXPECT_FALSE(d.bold || d.italic);
            }
            EXPECT_EQ(first.kind, Drawn::Text);
            EXPECT_TRUE(first.text.startsWith(firstLabel)) << first.text.toStdString();
            EXPECT_EQ(first.x, 30);
            // With a line height of 12 the record starts at 54: the running head is at 30 and the
            // blank line at 42.
            EXPECT_EQ(first.y, 30 + 2 * LineHeight());
            EXPECT_EQ(first.size, 9);
        }
    }

    // Of the base size: the heading stands four of them below the date.
    int LineHeight() const
    {
        const Drawn date = printing->TextDrawn(AppConstants::GetLongDateTimeString());
        for (const Drawn& text : printing->Texts()) {
            // The first text of size 18 is taken for the heading. A date at 111 and a heading at
            // 159 give 48 / 4 = 12.
            if (text.size == 18) return (text.y - date.y) / 4;
        }
        ADD_FAILURE() << "no heading";
        return 0;
    }

    // Every record's name once, in order, and every page made of whole
    // records: its labelled lines run through the record's labels in order,
    // and a page after the first starts, below its running head, with a
    // record's first line.
    static void ExpectWholeRecordsOnce(const QString& pdf, const QStringList& labels, const QString& nameLabel,
                                       const QStringList& names)
    {
        // Names are gathered across the pages and compared once at the end, so a record that is
        // missing, repeated or out of order shows up even when each page looks whole.
        QStringList printed;
        const QStringList pages = PdfPages(pdf);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const QStringList lines = Lines(pages[p]);
            QStringList found;
            for (const QString& line : lines) {
                for (const QString& label : labels) {
                    // Trimmed because a label with no value reaches the PDF text without its
                    // trailing space. The wrapped lines of LongText start with a lower-case word,
                    // so they match no label and are passed over.
                    if (line.startsWith(label.trimmed())) {
                        found.append(label);
                        break;
                    }
                }
                if (line.startsWith(nameLabel)) printed.append(line.mid(nameLabel.size()));
            }
            // A record split by a page break can leave a count that is no multiple of the labels,
            // such as 33 lines for six labels. The order check below catches a split where the
            // count still comes out even.
            EXPECT_EQ(found.size() % labels.size(), 0) << found.join(u'|').toStdString();
            for (qsizetype i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], labels[i % labels.size()]);
            // Below the running head, which holds the page's number.
            EXPECT_TRUE(lines.value(0).endsWith(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())))
                << lines.value(0).toStdString();
            if (p > 0) {
                // The blank line under the running head is not expected in the extracted text, so
                // the record is at index 1. On a page with too few lines value() gives an empty
                // string and the check fails without reading past the end.
                EXPECT_TRUE(lines.value(1).startsWith(labels.first().trimmed())) << lines.value(1).toStdString();
            }
        }
        EXPECT_EQ(printed, names);
    }

    void SetPumps(int count)
    {
        // The window's list is replaced as a whole and the database is not touched, so a test that
        // needs the seeded pumps reads them before this call.
        auto pumps = std::make_shared<RecordsByID>();
        for (int i = 1; i <= count; ++i) {
            auto pump = std::make_shared<RecordDictionary>();
            // The ids are not padded, so as text id10 would sort before id2; the expected pages
            // count on the pumps printing in the order they are inserted.
            pump->SetValue(QStringLiteral("PumpID"), QStringLiteral("id%1").arg(i));
            pump->SetValue(QStringLiteral("Name"), QStringLiteral("Pump %1").arg(i, 2, 10, QChar(u'0')));
            pump->SetValue(QStringLiteral("HasPTM"), i % 2 == 0);
            if (i == 3) pump->SetValue(QStringLiteral("Info"), LongText());
            pumps->Insert(pump->Value(QStringLiteral("PumpID")).toString(), pump);
        }
        w->PumpsDictionary = pumps;
    }

    static QString LongText()
    {
        QString text;
        for (int i = 0; i < 60; ++i) text += QStringLiteral("information%1 ").arg(i);
        return text.trimmed();
    }

    // The lines of the block that starts with the line given.
    static QStringList Block(const QStringList& lines, const QString& first, qsizetype size)
    {
        const qsizetype at = lines.indexOf(first);
        // A block that runs past the end counts as not found: with 10 lines and a start at index
        // 6, a size of 6 would need index 11.
        if (at < 0 || at + size > lines.size()) {
            ADD_FAILURE() << "No block starting with " << first.toStdString();
            return {};
        }
        return lines.mid(at, size);
    }
};

// The first page holds six drugs, the second nine and each later one eight, so pages start at 1,
// 7, 16, 24, 32 and 40. The cases sit on both sides of a break: 6 and 7, 15 and 16, 39 and 40. No
// drugs at all still gives one page.
TEST_F(LibraryReportsTest, DrugPagesBreakBeforeRecordsSevenSixteenAndEveryEighthAfter)
{
    struct Case {
        int drugs;
        QList<int> pageStarts;
    };
    // The checks after the loop read the last PDF, so the case with 40 drugs and six pages has to
    // stay last.
    const Case cases[] = {{0, {1}},         {6, {1}},          {7, {1, 7}},
                          {8, {1, 7}},      {15, {1, 7}},      {16, {1, 7, 16}},
                          {39, {1, 7, 16, 24, 32}}, {40, {1, 7, 16, 24, 32, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drugs);
        QStringList names;
        for (int i = 1; i <= c.drugs; ++i) names.append(QStringLiteral("Drug %1").arg(i, 2, 10, QChar(u'0')));
        ReplaceDrugs(names);
        w->DoMenuFilePrintDrugs();
        const QString pdf = printing->Written.last();
        EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(c.pageStarts.size()));
        EXPECT_EQ(NamesByPage(pdf), Expected(QStringLiteral("Drug "), c.drugs, c.pageStarts));
        ExpectPagesStartAtTheMargin(QStringLiteral("Drug Library Report"), QStringLiteral("Name: "));
    }
    // Only the first page has the header and the heading; every later page
    // names the report and its date in its first line, and each is numbered.
    const QStringList pages = PdfPages(printing->Written.last());
    ASSERT_EQ(pages.size(), 6);
    EXPECT_EQ(Lines(pages[0]).mid(0, 2),
              QStringList({QStringLiteral("Page 1 of 6"), AppConstants::GetLongDateTimeString()}));
    EXPECT_TRUE(Lines(pages[0]).contains(QStringLiteral("Drugs")));
    for (qsizetype p = 1; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        // The running head stands at the left and the page number to its right; simplified()
        // closes up any wider space between them in the extracted text.
        EXPECT_EQ(lines.value(0).simplified(), QStringLiteral("Drug Library Report - %1 Page %2 of 6")
                                                   .arg(AppConstants::GetLongDateTimeString())
                                                   .arg(p + 1));
        EXPECT_EQ(pages[p].count(AppConstants::GetLongDateTimeString()), 1);
        EXPECT_EQ(pages[p].count(QStringLiteral("Page ")), 1);
        EXPECT_FALSE(lines.contains(QStringLiteral("Drugs")));
    }
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "the reports show no message";
}

// The first page holds four pumps, the second seven and each later one six, so pages start at 1,
// 5, 12 and 18. The long Info of pump 3 is on the first page and does not move the break there on
// this paper.
TEST_F(LibraryReportsTest, PumpPagesBreakBeforeRecordsFiveTwelveAndEverySixthAfter)
{
    struct Case {
        int pumps;
        QList<int> pageStarts;
    };
    const Case cases[] = {{0, {1}}, {4, {1}}, {5, {1, 5}}, {6, {1, 5}}, {8, {1, 5}},
                          {11, {1, 5}}, {12, {1, 5, 12}}, {18, {1, 5, 12, 18}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pumps);
        SetPumps(c.pumps);
        w->DoMenuFilePrintPumps();
        const QString pdf = printing->Written.last();
        EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(c.pageStarts.size()));
        EXPECT_EQ(NamesByPage(pdf), Expected(QStringLiteral("Pump "), c.pumps, c.pageStarts));
        // SetPumps gives no manufacturer, so the label alone is looked for; it is a pump's first
        // line, with the name second.
        ExpectPagesStartAtTheMargin(QStringLiteral("Pump Library Report"), QStringLiteral("Manufacturer: "));
    }
}

// Height ends a page here before the record count does. The counts go with the page, not with
// fixed record numbers: drugs 6 to 12 share the second page although drug 7 starts one on taller
// paper.
TEST_F(LibraryReportsTest, OnShortPaperAPageEndsEarlyWhereTheNextRecordWouldNotFit)
{
    // Letter landscape holds five drugs on the first page and seven on a
    // page after it; three pumps on the first page, the third with a long
    // Info, and five on a page after it.
    UsePaper(Papers[3]);
    ReplaceDrugs(Expected(QStringLiteral("Drug "), 16, {1}).first());
    w->DoMenuFilePrintDrugs();
    EXPECT_EQ(NamesByPage(printing->Written.last()), Expected(QStringLiteral("Drug "), 16, {1, 6, 13}));
    ExpectPagesStartAtTheMargin(QStringLiteral("Drug Library Report"), QStringLiteral("Name: "));
    SetPumps(12);
    w->DoMenuFilePrintPumps();
    EXPECT_EQ(NamesByPage(printing->Written.last()), Expected(QStringLiteral("Pump "), 12, {1, 4, 9}));
    ExpectPagesStartAtTheMargin(QStringLiteral("Pump Library Report"), QStringLiteral("Manufacturer: "));
}

TEST_F(LibraryReportsTest, EveryRecordPrintsWholeAndOnceWithNothingOverprintedOnEveryPaper)
{
    const QStringList drugLabels = {QStringLiteral("Name: "), QStringLiteral("Maximum Concentration (mg/ml): "),
                                    QStringLiteral("Maximum Dose (mg/d): "), QStringLiteral("Starting Dose (mg/d): "),
                                    QStringLiteral("Commercially Available (mg/ml): "), QStringLiteral("Info: ")};
    // A pump's name is its second line, so the name label is passed on its own and not taken from
    // the front of this list.
    const QStringList pumpLabels = {QStringLiteral("Manufacturer: "), QStringLiteral("Name: "),
                                    QStringLiteral("Model: "), QStringLiteral("Version: "),
                                    QStringLiteral("Has PTM: "), QStringLiteral("Infusion Rate (ml/d): "),
                                    QStringLiteral("Reservoir Volume (ml): "), QStringLiteral("Lifespan (yrs): "),
                                    QStringLiteral("Info: ")};
    auto numbered = [](const QString& prefix, int count) {
        QStringList names;
        for (int i = 1; i <= count; ++i) names.append(prefix + QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
        return names;
    };
    auto printEach = [&](const char* what, const std::function<void()>& print, const QStringList& labels,
                         const QString& nameLabel, const QStringList& names) {
        SCOPED_TRACE(what);
        for (const Paper& paper : Papers) {
            SCOPED_TRACE(paper.name);
            UsePaper(paper);
            // The records stay the same from paper to paper and only the breaks may move, so the
            // same names are expected each time.
            print();
            const QString pdf = printing->Written.last();
            ExpectWholeRecordsOnce(pdf, labels, nameLabel, names);
            ExpectNothingOverprintedOrOffThePage(pdf);
        }
    };
    auto drugs = [this] { w->DoMenuFilePrintDrugs(); };
    auto pumps = [this] { w->DoMenuFilePrintPumps(); };

    auto names = [](const RecordsByID& records) {
        QStringList found;
        for (qsizetype i = 0; i < records.Count(); ++i)
            found.append(records.ValueAt(i)->Value(QStringLiteral("Name")).toString());
        return found;
    };
    // Read before ReplaceDrugs changes the table. The order of this dictionary is the order the
    // report is expected to print in.
    const QStringList seeded =
        names(app().DatabaseHelper()->SQLSelect(QStringLiteral("SELECT * from Drugs"))->RecordsBy(QStringLiteral("DrugID")));
    ASSERT_EQ(seeded.size(), 7);
    printEach("seeded drugs", drugs, drugLabels, drugLabels.first(), seeded);
    const QStringList seededPumps = names(*w->PumpsDictionary);
    ASSERT_EQ(seededPumps.size(), 8);
    printEach("seeded pumps", pumps, pumpLabels, QStringLiteral("Name: "), seededPumps);

    for (int count : {16, 40}) {
        ReplaceDrugs(numbered(QStringLiteral("Drug "), count));
        // A long Info line wraps within the page and stays with its record.
        app().DatabaseHelper()->SQLExecute(QStringLiteral("UPDATE Drugs SET Info = ? WHERE Name = 'Drug 05'"),
                                         {LongText()});
        app().DatabaseHelper()->TransactionCommit();
        printEach(count == 16 ? "16 drugs" : "40 drugs", drugs, drugLabels, drugLabels.first(),
                  numbered(QStringLiteral("Drug "), count));
    }
    SetPumps(12);
    printEach("12 pumps", pumps, pumpLabels, QStringLiteral("Name: "), numbered(QStringLiteral("Pump "), 12));
}

// The pages carry the windows' own faces, which the program has with it.
TEST_F(LibraryReportsTest, TheReportsCarryTheWindowsFaces)
{
    const std::function<void()> reports[] = {[this] { w->DoMenuFilePrintDrugs(); },
                                              [this] { w->DoMenuFilePrintPumps(); }};
    for (const auto& print : reports) {
        print();
        ASSERT_FALSE(printing->Written.isEmpty());
        const QList<PdfFont> fonts = PdfFonts(printing->Written.last());
        // Without this an empty list would pass, as the loop would check nothing.
        ASSERT_FALSE(fonts.isEmpty());
        for (const PdfFont& font : fonts) {
            EXPECT_TRUE(font.name == u"DejaVuSans" || font.name == u"DejaVuSans-Bold") << font.name.toStdString();
            // An embedded face lets the PDF look the same where the font is not installed.
            EXPECT_TRUE(font.embedded) << font.name.toStdString();
        }
    }
}

TEST_F(LibraryReportsTest, ADrugPrintsSixLabelledLinesInTheSharedFrame)
{
    // The figures are maximum dose, starting dose and maximum concentration, which is not the
    // order of printing: 5, 2.125 and 12.5 come out on the third, fourth and second lines.
    AddDrug(QStringLiteral("Baclofen"), 5, 2.125, 12.5);
    app().DatabaseHelper()->SQLExecute(QStringLiteral("UPDATE Drugs SET Info = '' WHERE Name = 'Baclofen'"));
    app().DatabaseHelper()->TransactionCommit();
    w->DoMenuFilePrintDrugs();
    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_EQ(printing->PrintParents.last(), w);

    const QStringList pages = PdfPages(printing->Written.first());
    // Six drugs fill the first page, so the seventh seeded one and Baclofen, the eighth, are on
    // the second.
    ASSERT_EQ(pages.size(), 2) << "seven seeded drugs and one more";
    // A whole number prints with one decimal, 5 as 5.0, while 2.125 keeps its three.
    EXPECT_EQ(Block(Lines(pages[1]), QStringLiteral("Name: Baclofen"), 6),
              QStringList({QStringLiteral("Name: Baclofen"), QStringLiteral("Maximum Concentration (mg/ml): 12.5"),
                           QStringLiteral("Maximum Dose (mg/d): 5.0"), QStringLiteral("Starting Dose (mg/d): 2.125"),
                           QStringLiteral("Commercially Available (mg/ml): 1.0"), QStringLiteral("Info:")}));
    EXPECT_EQ(Block(Lines(pages[0]), QStringLiteral("Name: Morphine"), 6),
              QStringList({QStringLiteral("Name: Morphine"), QStringLiteral("Maximum Concentration (mg/ml): 20.0"),
                           QStringLiteral("Maximum Dose (mg/d): 15.0"), QStringLiteral("Starting Dose (mg/d): 0.25"),
                           QStringLiteral("Commercially Available (mg/ml): 20.0"),
                           QStringLiteral("Info:")}));

    // The frame: both pictures at half size, the date two lines below them,
    // the double-size heading four lines further, and records two lines below it.
    const QList<Drawn> pictures = printing->Of(Drawn::Picture);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(QList<int>({pictures[0].x, pictures[0].y, pictures[0].width, pictures[0].height}),
              QList<int>({30, 30, 57, 57}));
    EXPECT_EQ(pictures[0].source, QRect(0, 0, 114, 114));
    // The second picture starts 20 beyond the right edge of the first: 30 + 57 + 20 = 107. Half of
    // its 59 source rows is no whole number, and its drawn height is not compared.
    EXPECT_EQ(QList<int>({pictures[1].x, pictures[1].y, pictures[1].width}), QList<int>({107, 30, 112}));
    EXPECT_EQ(pictures[1].source, QRect(0, 0, 224, 59));
    const Drawn name = printing->TextDrawn(QStringLiteral("Name: Morphine"));
    const int line = printing->TextDrawn(QStringLiteral("Maximum Concentration (mg/ml): 20.0")).y - name.y;
    ASSERT_GT(line, 0);
    const Drawn date = printing->TextDrawn(AppConstants::GetLongDateTimeString());
    // 87 is the lower edge of the first picture, 30 + 57. With a line height of 12 the date is at
    // 111, the heading at 159 and the first record at 183.
    EXPECT_EQ(QList<int>({date.x, date.y}), QList<int>({30, 87 + 2 * line}));
    const Drawn heading = printing->TextDrawn(QStringLiteral("Drugs"));
    EXPECT_EQ(QList<int>({heading.x, heading.y}), QList<int>({30, date.y + 4 * line}));
    EXPECT_EQ(heading.size, 18);
    // Index 3 because the page number, the date and the heading are drawn before the first record.
    const Drawn first = printing->Texts()[3];
    EXPECT_EQ(first.text, u"Name: Morphine") << "the seeded drugs come in the table's order";
    EXPECT_EQ(first.y, heading.y + 2 * line);
    EXPECT_EQ(first.size, 9);
    EXPECT_TRUE(pages[0].contains(AppConstants::GetLongDateTimeString()));
}

// A line break typed into a text is never drawn as nothing: the words and
// figures on either side stay apart on paper.
TEST_F(LibraryReportsTest, ALineBreakInATextKeepsItsWordsApartOnPaper)
{
    AddDrug(QStringLiteral("Baclofen"), 5, 2.125, 12.5);
    app().DatabaseHelper()->SQLExecute(QStringLiteral("UPDATE Drugs SET Info = ? WHERE Name = 'Baclofen'"),
                                     {QStringLiteral("Bolus 2\n5 mg\r\nnot \u2028 above 10")});
    app().DatabaseHelper()->TransactionCommit();
    w->DoMenuFilePrintDrugs();
    ASSERT_EQ(printing->Written.size(), 1);
    // Joined with a line break, so the end of one page cannot run into the start of the next and
    // make a false match.
    const QString text = PdfPages(printing->Written.first()).join(u'\n');
    // Checked first, since the two checks for run-together text would also pass if the Info had
    // not been printed at all.
    ASSERT_TRUE(text.contains(QStringLiteral("Bolus 2")));
    // Dropping the break between the 2 and the 5 would make the dose read as 25 mg.
    EXPECT_FALSE(text.contains(QStringLiteral("Bolus 25"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("mgnot"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("5 mg")));
    EXPECT_TRUE(text.contains(QStringLiteral("above 10")));
}

TEST_F(LibraryReportsTest, APumpPrintsNineLabelledLinesFromTheWindowsPumpList)
{
    AddPump(QStringLiteral("Acme"), QStringLiteral("Flow"), QStringLiteral("20 ml reservoir"), false, 12.5, 20);
    w->DoMenuFilePrintPumps();
    EXPECT_EQ(PdfPages(printing->Written.last()).join(QString()).count(QStringLiteral("Acme")), 0)
        << "the report shows the pumps as the window last loaded them";

    // This loads the window's list again, so the pump added to the database is in the next print.
    w->SetPumpPopupMenu(false, QString());
    w->DoMenuFilePrintPumps();
    QStringList lines;
    // The lines of all pages go into one list, so the block is found whichever page the pump is
    // on. That works because a record is not split between pages.
    for (const QString& page : PdfPages(printing->Written.last())) lines += Lines(page);
    // The reservoir volume prints as 20 with no decimal, unlike the whole figures of a drug, and a
    // false PTM flag prints as no.
    EXPECT_EQ(Block(lines, QStringLiteral("Manufacturer: Acme"), 9),
              QStringList({QStringLiteral("Manufacturer: Acme"), QStringLiteral("Name: Flow"),
                           QStringLiteral("Model: 20 ml reservoir"), QStringLiteral("Version: 1.0"),
                           QStringLiteral("Has PTM: no"), QStringLiteral("Infusion Rate (ml/d): 12.5"),
                           QStringLiteral("Reservoir Volume (ml): 20"), QStringLiteral("Lifespan (yrs): 4-7 years"),
                           QStringLiteral("Info: x")}));
    // Index 4 is the line after manufacturer, name, model and version. A missing block gives an
    // empty list, and value(4) then an empty string, so nothing is read out of range.
    EXPECT_EQ(Block(lines, QStringLiteral("Manufacturer: Medtronic"), 5).value(4), u"Has PTM: yes");
    // Four pumps on the first page and five on the second, which has room for seven.
    EXPECT_EQ(PdfInfo(printing->Written.last(), QStringLiteral("Pages")), u"2") << "nine pumps";
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

}  // namespace
