/*
 * Drives the medication report from the calculator window's print command to a finished PDF and
 * checks it from two sides: the drawing calls that `printing` recorded and the words that
 * pdftotext reads back from the file. Answers to the provider sheet and the print dialog are
 * queued first, because both dialogs run inside the print command; the paper, the messages seen
 * and the dialog parents are examined once it returns. Expected doses and rates are taken from the
 * window's own fields, so the tests compare the report with the calculator and do not repeat its
 * arithmetic.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "data/PreferenceClass.h"
#include "data/DatabaseHelperClass.h"
#include "printing/PrintCommands.h"
#include "printing/PrintFixture.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Compared letter for letter with the messages the responder saw, so a list holding this text once
// also proves that no other message appeared.
const QString Prompt = QStringLiteral(
    "Enter in optional name and ID for provider and any patient information to be printed on report. "
    "(info limited to 1000 characters)");

class MedicationReportTest : public PrintFixture {
protected:
    // A missing field gives a text of its own instead of an empty one, so a check that expects an
    // empty field cannot pass because the field is gone.
    static QString Field(QDialog& window, const char* name)
    {
        auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(name));
        return field ? field->text() : QStringLiteral("<no field>");
    }

    // Answers the provider sheet: checks what it offers, types, presses Print.
    void ThenProvider(const QString& offeredName, const QString& offeredID, const QString& name, const QString& info)
    {
        // Captures by value because the answer runs later, when the sheet opens inside the print
        // command; the arguments of this call are gone by then.
        responder->Then([=](QDialog& window) {
            EXPECT_EQ(Field(window, "NameField"), offeredName);
            EXPECT_EQ(Field(window, "IDField"), offeredID);
            // Expected empty on every run, so information left over from an earlier report in the
            // same test would fail here.
            EXPECT_EQ(Field(window, "InfoField"), QString());
            // Passing the offered name leaves the pre-filled field untouched, while an empty name
            // against a filled offer would clear it. The ID is only checked, never typed.
            if (name != offeredName) ScriptedDialogResponder::Type(window, QStringLiteral("NameField"), name);
            if (!info.isEmpty()) ScriptedDialogResponder::Type(window, QStringLiteral("InfoField"), info);
            ScriptedDialogResponder::Press(window, QStringLiteral("PrintButton"));
        });
    }

    // Every line of the report, blanks collapsed.
    QStringList ReportLines() const
    {
        QStringList lines;
        const QStringList pages = PdfPages(printing->Written.last());
        // Holds for the reports read through this helper. The test over every paper reads its
        // pages itself, since its long report takes two pages in landscape.
        EXPECT_EQ(pages.size(), 1) << "the report never starts a second page";
        for (const QString& page : pages) {
            for (const QString& line : Lines(page)) lines.append(line.simplified());
        }
        return lines;
    }

    // Gives the lines that follow the first line equal to `first`, or fewer where the report ends
    // sooner. Asking for more than is expected therefore proves that nothing follows: 8 lines
    // after "Pump" compared with 7 expected ones also checks that the pump section ends the
    // report.
    static QStringList After(const QStringList& lines, const QString& first, qsizetype count)
    {
        const qsizetype at = lines.indexOf(first);
        if (at < 0) {
            ADD_FAILURE() << "No line " << first.toStdString();
            return {};
        }
        return lines.mid(at + 1, count);
    }

    // The column titles as the paper shows them: the words below the
    // "Drugs" heading and above the first word of what follows, each column's
    // words in reading order. A word that reaches into the next column fails,
    // so titles that run into each other cannot pass.
    QStringList ColumnTitles(const QString& nextWord) const
    {
        // The recorded titles give the left edge of each column. A title broken into several lines
        // repeats its x, so repeats are dropped. The rest of the method relies on the columns
        // being drawn from left to right at equal distances.
        QList<int> starts;
        for (const Drawn& title : Titles()) {
            if (!starts.contains(title.x)) starts.append(title.x);
        }
        if (starts.size() < 2) {
            ADD_FAILURE() << "fewer than two columns";
            return {};
        }
        const int tab = starts[1] - starts[0];
        // Turns job pixels into the points of the PDF, 72 to the inch: at 600 dots per inch, 300
        // pixels are 36 points. The left edge of the printable area is added because drawn
        // positions start there, while the words read back are measured from the paper's corner.
        const double scale = 72.0 / printing->JobResolution;
        auto points = [&](int x) { return printing->JobPrintable.left() + x * scale; };
        const QList<PdfWord> words = PdfWords(printing->Written.last());
        // -1 means not found yet. The lower edge is looked for only after the "Drugs" heading, so
        // the same word further up is passed over. If either word is missing, `bottom` stays -1,
        // no word is accepted and the empty titles fail the caller's comparison.
        double top = -1, bottom = -1;
        for (const PdfWord& word : words) {
            if (word.page == 0 && word.text == u"Drugs" && top < 0) top = word.box.bottom();
            if (word.page == 0 && word.text == nextWord && top >= 0 && bottom < 0) bottom = word.box.top();
        }
        QStringList titles(starts.size());
        for (const PdfWord& word : words) {
            if (word.page != 0 || word.box.top() <= top || word.box.bottom() >= bottom) continue;
            // Walks left from the last column to the first one that starts at or before the word.
            // With starts at 40, 160 and 280 points, a word at 159.7 belongs to the second: 280 is
            // beyond 160.2, but 160 is not.
            qsizetype column = starts.size() - 1;
            // Half a point for the rounding of the positions read back.
            while (column > 0 && points(starts[column]) > word.box.left() + 0.5) --column;
            // The last column has no neighbour to run into, but it is held to the same width of
            // one tab amount.
            EXPECT_LT(word.box.right(), points(starts[column] + tab))
                << word.text.toStdString() << " runs into the next column";
            titles[column] = (titles[column] + u' ' + word.text).trimmed();
        }
        return titles;
    }

    // The bold texts: the column titles, line by line.
    QList<Drawn> Titles() const
    {
        // Bold is the only mark by which a title is recognised, so any other bold text in the
        // report would be counted as a column title by the helpers that build on this list.
        QList<Drawn> titles;
        for (const Drawn& text : printing->Texts()) {
            if (text.bold) titles.append(text);
        }
        return titles;
    }

    // Every line of a title is underlined on its own, 2 pixels below its baseline.
    void ExpectTitlesUnderlined() const
    {
        const QList<Drawn> titles = Titles(), lines = printing->Of(Drawn::Line);
        // Lines and titles are paired by their index, so the counts must agree before the loop. A
        // line drawn for any other purpose in the report would break this pairing.
        ASSERT_EQ(lines.size(), titles.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Both ends share one y, so the line is level: a title with its baseline at 200 has
            // its line at 202. Only a positive length is asked for here, not the exact width of
            // the text.
            EXPECT_EQ(QList<int>({lines[i].x, lines[i].y, lines[i].y2}),
                      QList<int>({titles[i].x, titles[i].y + 2, titles[i].y + 2}))
                << titles[i].text.toStdString();
            EXPECT_GT(lines[i].x2, lines[i].x);
        }
    }

    // Picks the pump by the text shown in the menu. A failed ASSERT leaves only this helper, so
    // the calling test goes on with the pump that was selected before.
    void SelectPump(const QString& shown)
    {
        const int row = w->PumpPopupMenu()->findText(shown);
        ASSERT_GE(row, 0) << shown.toStdString();
        w->PumpPopupMenu()->SetListIndex(row);
    }
};

TEST_F(MedicationReportTest, TheReportShowsProviderCombinationDrugsAndPump)
{
    // Set before the command runs, because the sheet offers these preferences as its pre-filled
    // name and ID.
    app().Preferences()->SetValue(QStringLiteral("ProviderName"), QStringLiteral("Dr. Pref"));
    app().Preferences()->SetValue(QStringLiteral("ProviderID"), QStringLiteral("ID-7"));
    SelectPump(QStringLiteral("Medtronic Synchromed II (20 ml reservoir)"));
    // The fourth column and the line "Has PTM: yes" depend on this pump; with a pump that has no
    // PTM the report is expected to show three columns.
    ASSERT_TRUE(w->PTMGroupBox()->isEnabled());
    // Rows 0, 2 and 5 leave gaps between them. The report must close these gaps: further down the
    // three drugs and the footnote are expected on consecutive lines.
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
    Choose(2, QStringLiteral("Clonidine"));
    Choose(5, QStringLiteral("Bupivacaine"));
    w->CurrentMedicationCombinationNameField()->setText(QStringLiteral("Evening mix"));
    w->CurrentMedicationCombinationInfoField()->setText(QStringLiteral("for the night"));
    // Builds the expected line of a drug from the fields at the moment of the call, with single
    // blanks, as ReportLines returns it.
    auto row = [this](int i, const QString& name) {
        return QStringList({name, w->DesiredDoseTextField(i)->text(), w->ConcentrationTextField(i)->text(),
                            w->ActualDailyDoseTextField(i)->text()})
            .join(u' ');
    };
    // An empty calculator reports a rate of 0, so a rate other than 0 is needed to show that the
    // footnote carries the calculated value.
    const QString rate = w->RateTextField()->text();
    ASSERT_NE(rate, u"0");

    ThenProvider(QStringLiteral("Dr. Pref"), QStringLiteral("ID-7"), QStringLiteral("Dr. Typed"),
                 QStringLiteral("Jane Roe, 1960"));
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt}));
    EXPECT_EQ(responder->SeenWindows().first().Title, u"Input");
    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_EQ(printing->PrintParents.first(), w);

    const QStringList lines = ReportLines();
    EXPECT_EQ(After(lines, AppConstants::GetLongDateTimeString(), 3),
              QStringList({QStringLiteral("Provider Name: Dr. Typed"), QStringLiteral("Provider ID: ID-7"),
                           QStringLiteral("Patient Information: Jane Roe, 1960")}));
    EXPECT_EQ(After(lines, QStringLiteral("Medication Combination"), 2),
              QStringList({QStringLiteral("Name: Evening mix"), QStringLiteral("Info: for the night")}));
    // One blank after "drug." because ReportLines collapses blanks; the two that are really drawn
    // are checked on the recorded text further down.
    const QString footnote = QStringLiteral("* - Independent drug. Rate = ") + rate + QStringLiteral("ml/d");
    EXPECT_EQ(ColumnTitles(QStringLiteral("Morphine*")),
              QStringList({QStringLiteral("Drug"), QStringLiteral("Desired Dose per Day (mg)"),
                           QStringLiteral("Concentration (mg/ml)"), QStringLiteral("Actual Daily Dose with PTM (mg)")}));
    EXPECT_EQ(After(lines, row(0, QStringLiteral("Morphine*")), 3),
              QStringList({row(2, QStringLiteral("Clonidine")), row(5, QStringLiteral("Bupivacaine")), footnote}));
    EXPECT_EQ(After(lines, QStringLiteral("Pump"), 8),
              QStringList({QStringLiteral("Manufacturer: Medtronic"), QStringLiteral("Name: Synchromed II"),
                           QStringLiteral("Model: 20 ml reservoir"), QStringLiteral("Has PTM: yes"),
                           QStringLiteral("Reservoir Volume: 20"), QStringLiteral("Lifespan: 4-7 years"),
                           QStringLiteral("Info: Battery powered, electronically controlled flow metering system")}));

    // Columns one tab amount apart, titles bold and underlined, the footnote italic.
    EXPECT_TRUE(printing->TextDrawn(QStringLiteral("Drug")).bold);
    QList<int> columns;
    for (const Drawn& title : Titles()) {
        if (!columns.contains(title.x)) columns.append(title.x);
    }
    ASSERT_EQ(columns.size(), 4);
    // The first column is expected at 30, so the second one yields the tab amount, and the real
    // check lies in the other columns. With the second at 230 the amount is 200, and the list must
    // read 30, 230, 430, 630.
    const int tab = columns[1] - 30;
    EXPECT_GT(tab, 0);
    EXPECT_EQ(columns, QList<int>({30, 30 + tab, 30 + 2 * tab, 30 + 3 * tab}));
    ExpectTitlesUnderlined();
    // Two blanks after "drug.", none before "ml/d".
    EXPECT_TRUE(printing->TextDrawn(QStringLiteral("* - Independent drug.  Rate = ") + rate + QStringLiteral("ml/d")).italic);
    EXPECT_FALSE(printing->TextDrawn(QStringLiteral("Morphine*")).bold);

    // The typed name is not kept: the next report offers the preference again.
    EXPECT_EQ(app().Preferences()->GetPrefString(QStringLiteral("ProviderName")), u"Dr. Pref");
    responder->Then([](QDialog& window) {
        EXPECT_EQ(Field(window, "NameField"), u"Dr. Pref");
        ScriptedDialogResponder::Press(window, QStringLiteral("CancelButton"));
    });
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(printing->PrintParents.size(), 1) << "Cancel in the sheet opens no print dialog";
}

// The opposite extreme of the full report: no preferences, no names, no drugs and a pump without
// PTM. Each label must still print, and the footnote must still appear with a rate of 0.
TEST_F(MedicationReportTest, ANewCombinationWithoutDrugsOnAPumpWithoutPTMPrintsBareLabels)
{
    SelectPump(QStringLiteral("Johnson and Johnson Codman 3000 (16 ml reservoir)"));
    ThenProvider(QString(), QString(), QString(), QString());
    w->DoMenuFilePrintMedicationReport();
    const QStringList lines = ReportLines();
    // The labels are drawn with a blank after the colon, which disappears when the line is
    // simplified.
    EXPECT_EQ(After(lines, AppConstants::GetLongDateTimeString(), 3),
              QStringList({QStringLiteral("Provider Name:"), QStringLiteral("Provider ID:"),
                           QStringLiteral("Patient Information:")}));
    EXPECT_EQ(After(lines, QStringLiteral("Medication Combination"), 2),
              QStringList({QStringLiteral("Name:"), QStringLiteral("Info:")}));
    const QString footnote = QStringLiteral("* - Independent drug. Rate = 0ml/d");
    // Without a drug row the first word below the titles is the star that opens the footnote, so
    // it serves as the lower edge.
    EXPECT_EQ(ColumnTitles(QStringLiteral("*")),
              QStringList({QStringLiteral("Drug"), QStringLiteral("Desired Dose per Day (mg)"),
                           QStringLiteral("Concentration (mg/ml)")}));
    // Counts the distinct baselines of the titles, which is the number of lines they take. With
    // "Drugs" at index 10 and the footnote at 13, two lines lie between them; if the titles also
    // take two, there is no room for a drug row.
    QSet<int> titleLines;
    for (const Drawn& title : Titles()) titleLines.insert(title.y);
    EXPECT_EQ(lines.indexOf(footnote) - lines.indexOf(QStringLiteral("Drugs")) - 1, titleLines.size())
        << "the titles and no drug row";
    EXPECT_EQ(After(lines, footnote, 1), QStringList({QStringLiteral("Pump")}));
    // Fourth line of the section, after manufacturer, name and model. `value` gives an empty
    // string for a shorter list, so a missing line fails the comparison without stopping the test.
    EXPECT_EQ(After(lines, QStringLiteral("Pump"), 4).value(3), u"Has PTM: no");
    ExpectTitlesUnderlined();
}

// Patient information is the one provider line that may wrap, so the sections below it must move
// down by as many lines as it takes. Each length is printed on one portrait and one landscape
// paper, since the width decides where the text breaks.
TEST_F(MedicationReportTest, PatientInformationKeepsAsManyLinesAsItWrapsTo)
{
    // The two lengths differ only in the last case, where the sheet cuts 1001 typed characters to
    // its limit of 1000.
    struct Case {
        int typed;
        int kept;
    };
    for (const Paper& paper : {Papers[0], Papers[3]}) {
        SCOPED_TRACE(paper.name);
        UsePaper(paper);
        // With the label "Patient Information: " of 21 characters: 119, 120
        // and the most, 1021.
        for (const Case& c : {Case{98, 98}, Case{99, 99}, Case{1001, 1000}}) {
            SCOPED_TRACE(c.typed);
            QString info;
            // Each piece, such as "word000 ", has 8 characters and a number of its own, so a lost
            // or repeated line shows up in the comparison. For 98 characters the loop makes 13
            // pieces, 104 characters, and the excess is cut off.
            for (int i = 0; info.size() < c.typed; ++i) info += QStringLiteral("word%1 ").arg(i, 3, 10, QChar(u'0'));
            info.truncate(c.typed);
            ThenProvider(QString(), QString(), QString(), info);
            w->DoMenuFilePrintMedicationReport();

            const QString patientText = QStringLiteral("Patient Information: ") + info.left(c.kept);
            const Drawn patient = printing->TextDrawn(patientText);
            EXPECT_GT(patient.wrap, 0);
            // Read back, the lines down to the heading hold the whole text.
            const QStringList lines = ReportLines();
            const qsizetype first = lines.indexOf(QStringLiteral("Provider ID:")) + 1;
            const qsizetype wrapped = lines.indexOf(QStringLiteral("Medication Combination")) - first;
            ASSERT_GT(wrapped, 0);
            // Joining with a blank restores the blanks lost at the line ends. The text of 1000
            // characters ends in the blank behind "word124", which reading back drops, hence the
            // simplified expectation.
            EXPECT_EQ(lines.mid(first, wrapped).join(u' '), patientText.simplified());
            // The longest text has to wrap, or the position check below would say nothing about
            // wrapped lines. For the shorter ones the paper decides.
            if (c.kept == 1000) {
                EXPECT_GT(wrapped, 1);
            }
            // The heading's own four lines start below the last of them.
            const int line = printing->TextDrawn(QStringLiteral("Provider ID: ")).y
                - printing->TextDrawn(QStringLiteral("Provider Name: ")).y;
            // `patient.y` is the baseline of the first wrapped line. If the text takes 3 lines,
            // the heading must lie 3 - 1 + 4 = 6 line heights below it.
            EXPECT_EQ(printing->TextDrawn(QStringLiteral("Medication Combination")).y,
                      patient.y + (int(wrapped) - 1 + 4) * line);
            ExpectNothingOverprintedOrOffThePage(printing->Written.last());
        }
    }
}

// The fullest report: eight drug rows, one of them with a name too long for its column, patient
// information at the limit, and long texts for the combination and the pump. It is printed on each
// of the four papers, and each part is looked for in the PDF exactly once.
TEST_F(MedicationReportTest, EveryPartPrintsOnceWithNothingOverprintedOnEveryPaper)
{
    const QString longName = QStringLiteral("Baclofen hydrochloride preservative free solution");
    AddDrug(longName, 5, 1, 10);
    SelectPump(QStringLiteral("Medtronic Synchromed II (20 ml reservoir)"));
    const QStringList drugs = {QStringLiteral("Morphine"),  QStringLiteral("Hydromorphone"),
                               QStringLiteral("Ziconitide"), QStringLiteral("Fentanyl"),
                               QStringLiteral("Sufentanil"), QStringLiteral("Bupivacaine"),
                               QStringLiteral("Clonidine"),  longName};
    for (int row = 0; row < 8; ++row) Choose(row, drugs[row]);
    Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
    QString longText;
    // 125 pieces of 8 characters make exactly 1000, the limit of the sheet, so nothing is cut and
    // the whole text can be searched for afterwards.
    for (int i = 0; longText.size() < 1000; ++i) longText += QStringLiteral("note%1 ").arg(i, 3, 10, QChar(u'0'));
    longText.truncate(1000);
    w->CurrentMedicationCombinationNameField()->setText(QStringLiteral("Evening mix"));
    w->CurrentMedicationCombinationInfoField()->setText(longText.left(400));
    // Makes the pump section several lines tall, so that a page break falling inside it would be
    // noticed.
    w->CurrentPumpDictionary->SetValue(QStringLiteral("Info"), longText.left(300));

    for (const Paper& paper : Papers) {
        SCOPED_TRACE(paper.name);
        UsePaper(paper);
        ThenProvider(QString(), QString(), QString(), longText);
        w->DoMenuFilePrintMedicationReport();
        const QString pdf = printing->Written.last();
        ExpectNothingOverprintedOrOffThePage(pdf);
        EXPECT_EQ(ColumnTitles(QStringLiteral("Morphine*")),
                  QStringList({QStringLiteral("Drug"), QStringLiteral("Desired Dose per Day (mg)"),
                               QStringLiteral("Concentration (mg/ml)"),
                               QStringLiteral("Actual Daily Dose with PTM (mg)")}));
        ExpectTitlesUnderlined();

        // Every drug row once and whole: its name and values on one line of
        // one page (the long name wrapped within its column).
        const QStringList pages = PdfPages(pdf);
        // Landscape paper is too short for it all: the pump section moves
        // whole, heading and all, to a second page.
        const bool landscape = paper.orientation == QPageLayout::Landscape;
        ASSERT_EQ(pages.size(), landscape ? 2 : 1);
        if (landscape) {
            // A following page opens with a line that repeats the report's title and the
            // combination name. The pump heading right below it shows that the section starts here
            // and nothing else was carried over.
            EXPECT_TRUE(Lines(pages[1]).value(0).startsWith(u"Medication Report - Evening mix - "));
            EXPECT_EQ(Lines(pages[1]).value(1), u"Pump");
        }
        QStringList all;
        for (const QString& page : pages) {
            for (const QString& line : Lines(page)) all.append(line.simplified());
        }
        // Stops before the eighth row, whose long name wraps and so cannot stand on one line with
        // its values; it is checked after the loop.
        for (int row = 0; row < 7; ++row) {
            const QString name = row == 0 ? drugs[row] + QStringLiteral("*") : drugs[row];
            const QString line = QStringList({name, w->DesiredDoseTextField(row)->text(),
                                              w->ConcentrationTextField(row)->text(),
                                              w->ActualDailyDoseTextField(row)->text()})
                                     .join(u' ');
            // Counts the lines that begin with the name, and the check below counts the complete
            // row. Both are needed: a row torn apart would still begin once, but would not be
            // found whole. The name is escaped because the star of "Morphine*" has a meaning in a
            // pattern.
            EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(name)
                                                    + QStringLiteral("(\\s|$)")))
                          .size(),
                      1)
                << name.toStdString();
            EXPECT_EQ(all.count(line), 1) << line.toStdString();
        }
        // The lines are joined with a blank, so a mere line break would be mended and the name
        // found. Zero means that the values of the other columns stand between its parts.
        EXPECT_EQ(all.join(u' ').simplified().count(longName), 0) << "the long name is wrapped";
        // The pump section on one page, from its heading to its last line.
        const QString lastLine = QStringLiteral("Info: ") + longText.left(300);
        // Looks for a line that is exactly "Pump", so longer lines containing the word do not
        // count. -1 remains if no page has the heading.
        qsizetype pumpPage = -1;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (Lines(pages[p]).contains(QStringLiteral("Pump"))) pumpPage = p;
        }
        ASSERT_GE(pumpPage, 0);
        const QString pumpText = Lines(pages[pumpPage]).join(u' ').simplified();
        // This check and the next read the text of the same page, one at the top of the section
        // and one at its end, which shows that the section was not split.
        EXPECT_TRUE(pumpText.contains(QStringLiteral("Pump Manufacturer: Medtronic Name: Synchromed II")));
        EXPECT_TRUE(pumpText.contains(QStringLiteral("Lifespan: 4-7 years ") + lastLine)) << pumpText.toStdString();
        // `longText` and its first 400 characters both end in a blank. It matches the blank that
        // joins the next line, so something must follow each text for it to be found.
        EXPECT_EQ(all.join(u' ').simplified().count(QStringLiteral("Patient Information: ") + longText), 1);
        EXPECT_EQ(all.join(u' ').simplified().count(QStringLiteral("Info: ") + longText.left(400)), 1);
    }
}

TEST_F(MedicationReportTest, WithoutAPumpTheReportHasNoPTMColumnAndNoPumpSection)
{
    // The pumps are deleted before the window is made anew, so the new one comes up with no pump
    // selected. `w` must be replaced at once, because the fixture's helpers work through it.
    app().DatabaseHelper()->SQLExecute(QStringLiteral("DELETE FROM Pumps"));
    app().DatabaseHelper()->TransactionCommit();
    delete w;
    w = MainWindow::Instance();
    ASSERT_EQ(w->CurrentPumpDictionary, nullptr);
    Choose(0, QStringLiteral("Morphine"));
    ThenProvider(QString(), QString(), QString(), QString());
    w->DoMenuFilePrintMedicationReport();

    const QStringList lines = ReportLines();
    EXPECT_EQ(ColumnTitles(QStringLiteral("Morphine*")),
              QStringList({QStringLiteral("Drug"), QStringLiteral("Desired Dose per Day (mg)"),
                           QStringLiteral("Concentration (mg/ml)")}));
    ExpectTitlesUnderlined();
    const QString row = QStringList({QStringLiteral("Morphine*"), w->DesiredDoseTextField(0)->text(),
                                     w->ConcentrationTextField(0)->text()})
                            .join(u' ');
    // Takes everything from the drug row to the end of the report, so any line after the footnote,
    // such as a pump heading, would make the list longer and fail.
    EXPECT_EQ(lines.mid(lines.indexOf(row)), QStringList({row, QStringLiteral("* - Independent drug. Rate = ")
                                                                    + w->RateTextField()->text()
                                                                    + QStringLiteral("ml/d")}))
        << "the footnote ends the report";
    EXPECT_FALSE(lines.join(u' ').contains(u"PTM")) << "neither the column nor the pump's line";
}

// Runs the command three times, stopping it by the sheet's Cancel button, by Escape and by the
// print dialog. The first two must end before a print dialog opens; the third opens one and still
// writes no file.
TEST_F(MedicationReportTest, CancelInTheSheetOrThePrintDialogPrintsNothingAndSaysNothing)
{
    responder->ThenPress(QStringLiteral("CancelButton"));
    w->DoMenuFilePrintMedicationReport();
    responder->ThenKey(Qt::Key_Escape);
    w->DoMenuFilePrintMedicationReport();
    EXPECT_TRUE(printing->PrintParents.isEmpty());

    responder->ThenPress(QStringLiteral("PrintButton"));
    printing->PrintAnswers = {false};
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(printing->PrintParents.size(), 1);
    EXPECT_TRUE(printing->Written.isEmpty());
    EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt, Prompt, Prompt})) << "only the sheet, no message";
    EXPECT_EQ(PrintMedicationInfoSheetWindow::Existing(), nullptr) << "each run closes its sheet";
}

// Calls the sheet directly, without a report, and reads the results it leaves in its members.
// `mode` is 1 after the Print button and 0 after Escape; since the offered name and ID are still
// there after Escape, a caller has to look at `mode` before using them.
TEST_F(MedicationReportTest, TheProviderSheetHandsBackItsFieldsAndPrintsOnlyByItsButton)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> answer;
        int mode;
        QString name, id, info;
    };
    const QString longInfo(1001, u'i');
    const Case cases[] = {
        {"pre-filled, untouched", [](QDialog& d) { ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton")); },
         1, QStringLiteral("Dr. A"), QStringLiteral("7"), QString()},
        {"name cleared",
         [](QDialog& d) {
             ScriptedDialogResponder::Type(d, QStringLiteral("NameField"), QString());
             ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton"));
         },
         1, QString(), QStringLiteral("7"), QString()},
        {"Return in a field, the close box, then Escape",
         [](QDialog& d) {
             ScriptedDialogResponder::Key(d, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible()) << "Return does not print";
             // `close` returns false when the dialog refuses the close event, so the sheet stays
             // open and only the Escape that follows ends it.
             EXPECT_FALSE(d.close()) << "no close box";
             EXPECT_TRUE(d.isVisible());
             ScriptedDialogResponder::Key(d, Qt::Key_Escape);
         },
         0, QStringLiteral("Dr. A"), QStringLiteral("7"), QString()},
        {"information beyond the limit",
         [longInfo](QDialog& d) {
             ScriptedDialogResponder::Type(d, QStringLiteral("InfoField"), longInfo);
             ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton"));
         },
         1, QStringLiteral("Dr. A"), QStringLiteral("7"), longInfo.left(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Queued first, because GetProviderInfo returns only after the dialog has been answered,
        // as the checks right behind it require.
        responder->Then(c.answer);
        PrintMedicationInfoSheetWindow* sheet = PrintMedicationInfoSheetWindow::Instance();
        sheet->GetProviderInfo(Prompt, QStringLiteral("Dr. A"), QStringLiteral("7"));
        EXPECT_EQ(sheet->mode, c.mode);
        EXPECT_EQ(sheet->nameStr, c.name);
        EXPECT_EQ(sheet->IDStr, c.id);
        EXPECT_EQ(sheet->InfoStr, c.info);
        // Closed after the results have been read, so that the next case does not start with the
        // texts of this one.
        sheet->CloseWindow();
    }
    // The four-text form fills the information too, within its limit.
    responder->ThenPress(QStringLiteral("PrintButton"));
    PrintMedicationInfoSheetWindow* sheet = PrintMedicationInfoSheetWindow::Instance();
    sheet->GetProviderInfo1(Prompt, QStringLiteral("n"), QStringLiteral("i"), longInfo);
    EXPECT_EQ(sheet->InfoStr, longInfo.left(1000));
    sheet->CloseWindow();
}

TEST_F(MedicationReportTest, TheFileMenuReachesEveryPrintCommand)
{
    WithWindowInFront([&] {
        // Brings the window back to the front before each command, as a dialog of the previous one
        // may have taken the focus. A failed ASSERT leaves only this lambda, and the remaining
        // commands are still tried.
        auto route = [&](const char* item) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            EXPECT_TRUE(Menu::Instance().Route(QString::fromLatin1(item))) << item;
        };
        route("FilePageSetup");
        EXPECT_EQ(printing->PageSetupsShown.size(), 1);
        // Every print dialog is cancelled: nothing is printed and nothing said.
        printing->PrintAnswers = {false, false, false, false};
        // These three use up three of the four prepared answers. The medication report uses the
        // last, but its sheet comes first and needs its Print button pressed to get that far.
        for (const char* item : {"FilePrintWindow", "FilePrintDrugs", "FilePrintPumps"}) route(item);
        responder->ThenPress(QStringLiteral("PrintButton"));
        route("FilePrintMedicationReport");
        EXPECT_EQ(printing->PrintParents, QList<QWidget*>({w, w, w, w}));
        EXPECT_TRUE(printing->Written.isEmpty());
        EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt}));
    });
}

}  // namespace
