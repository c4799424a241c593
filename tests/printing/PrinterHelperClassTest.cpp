/*
 * Checks the cursor with which reports are drawn, and the line breaking of the page surface below
 * it. The tab stops work without a page; the tests that draw or measure first call
 * initializeWithDialog, which sets `currentGraphics` once the faked print dialog is accepted and
 * leaves it null on cancel. Drawing is judged by the calls that the fake recorded, and the PDF is
 * read only after the cursor has been destroyed, since that ends the job.
 */
#include "app/App.h"
#include "base/NumberText.h"
#include "printing/PageSurface.h"
#include "printing/PrintFixture.h"
#include "printing/PrinterHelperClass.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using PrinterHelperClassTest = PrintFixture;

TEST_F(PrinterHelperClassTest, TabStopsMoveOnlyXAndOnlyWhenAsked)
{
    PrinterHelperClass cursor(app());
    EXPECT_EQ(cursor.GetX(), 0);
    EXPECT_EQ(cursor.GetY(), 0);
    // Start, amount and position are three separate values. NextTab adds the amount to the
    // position and moves x there, so 30 becomes 130 and then 230; ResetTab returns to the start.
    cursor.SetTabStart(30);
    cursor.SetTabAmount(100);
    cursor.SetTabPosition(30);
    EXPECT_EQ(cursor.GetX(), 0) << "setting the stops does not move the cursor";
    cursor.ResetTab();
    EXPECT_EQ(cursor.GetX(), 30);
    cursor.NextTab();
    EXPECT_EQ(cursor.GetX(), 130);
    cursor.NextTab();
    EXPECT_EQ(cursor.GetX(), 230);
    cursor.SetTabPosition(500);
    EXPECT_EQ(cursor.GetX(), 230);
    // With an amount of 0 the stored position of 500 becomes visible, which the cursor had not
    // taken over when it was set.
    cursor.SetTabAmount(0);
    cursor.NextTab();
    EXPECT_EQ(cursor.GetX(), 500) << "a zero amount lands on the stop without advancing it";
    cursor.NextTab();
    EXPECT_EQ(cursor.GetX(), 500);
    cursor.ResetTab();
    EXPECT_EQ(cursor.GetX(), 30);
    EXPECT_EQ(cursor.GetY(), 0);

    // Drawing or stepping without a page is a programming fault, not a silent no-op.
    EXPECT_THROW(cursor.PrintString(QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(cursor.NextLine(), std::logic_error);
    // Zero lines need no line height, so this call works without a page.
    EXPECT_NO_THROW(cursor.NextLine(0));
}

TEST_F(PrinterHelperClassTest, NextLineStepsByTheLineHeightMeasuredAtEachStep)
{
    PrinterHelperClass cursor(app());
    ASSERT_TRUE(cursor.initializeWithDialog(w));
    PageSurface& page = *cursor.currentGraphics;
    page.SetTextSize(9);
    const int line = page.LineHeight();
    ASSERT_GT(line, 0);
    // Counts below one leave y at 100, so the cursor cannot be moved upwards; a count of 3 adds
    // three line heights.
    for (const int count : {0, -1, 1, 3}) {
        SCOPED_TRACE(count);
        cursor.SetPosition(40, 100);
        cursor.NextLine(count);
        EXPECT_EQ(cursor.GetY(), 100 + std::max(count, 0) * line);
        EXPECT_EQ(cursor.GetX(), 40);
    }
    // The size changes after the cursor has already stepped, so a line height remembered from size
    // 9 would give a wrong y here. The last check makes sure that the two heights really differ.
    page.SetTextSize(18);
    cursor.SetPosition(40, 100);
    cursor.NextLine();
    EXPECT_EQ(cursor.GetY(), 100 + page.LineHeight());
    EXPECT_GT(page.LineHeight(), line);
}

TEST_F(PrinterHelperClassTest, UnderlineLiesTwoPixelsBelowTheBaselineAndSpansTheWholeText)
{
    {
        PrinterHelperClass cursor(app());
        ASSERT_TRUE(cursor.initializeWithDialog(w));
        PageSurface& page = *cursor.currentGraphics;
        page.SetTextSize(9);
        const QString title = QStringLiteral("Desired Dose per Day (mg)");
        const double width = page.StringWidth(title);
        cursor.SetPosition(30, 200);
        cursor.PrintStringUnderLine(title);
        // An empty text still draws its line, with both ends at x 130, and is recorded as a text
        // too. That is why three of each are expected below.
        cursor.SetPosition(130, 300);
        cursor.PrintStringUnderLine(QString());
        // A wrap width breaks the text, but the line still spans its full width.
        cursor.SetWrap(40);
        cursor.SetPosition(30, 400);
        cursor.PrintStringUnderLine(title);
        // Printing leaves the cursor where it was, even when the text wraps; moving on is left to
        // the caller.
        EXPECT_EQ(cursor.GetX(), 30);
        EXPECT_EQ(cursor.GetY(), 400);

        const QList<Drawn> lines = printing->Of(Drawn::Line);
        ASSERT_EQ(lines.size(), 3);
        // The end depends on the measured width of the font, so it is calculated with the same
        // measure and then converted to whole pixels.
        const int end = ToInt32(30 + width);
        EXPECT_GT(end, 30);
        EXPECT_EQ(QList<int>({lines[0].x, lines[0].y, lines[0].x2, lines[0].y2}), QList<int>({30, 202, end, 202}));
        EXPECT_EQ(QList<int>({lines[1].x, lines[1].y, lines[1].x2, lines[1].y2}), QList<int>({130, 302, 130, 302}));
        EXPECT_EQ(QList<int>({lines[2].x, lines[2].y, lines[2].x2, lines[2].y2}), QList<int>({30, 402, end, 402}));
        const QList<Drawn> texts = printing->Texts();
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(QList<int>({texts[0].x, texts[0].y, texts[0].wrap}), QList<int>({30, 200, 0}));
        EXPECT_EQ(texts[2].wrap, 40);
    }
    // Releasing the cursor ends the job: the file is complete.
    ASSERT_EQ(printing->Written.size(), 1);
    const QStringList pages = PdfPages(printing->Written.first());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Desired Dose per Day (mg)")));
}

TEST_F(PrinterHelperClassTest, ACancelledDialogLeavesNoPageButKeepsTheWindow)
{
    printing->PrintAnswers = {false};
    PrinterHelperClass cursor(app());
    // The window is remembered although the dialog was cancelled, while the page stays null. A
    // caller has to test the returned pointer before drawing.
    EXPECT_EQ(cursor.initializeWithDialog(w), nullptr);
    EXPECT_EQ(cursor.currentGraphics, nullptr);
    EXPECT_EQ(cursor.currentWindow, w);
    ASSERT_EQ(printing->PrintParents.size(), 1);
    EXPECT_EQ(printing->PrintParents.first(), w);
    EXPECT_EQ(printing->PrintSetups.first(), nullptr) << "no page setup exists before the first Page Setup";
    EXPECT_TRUE(printing->Written.isEmpty());
    EXPECT_EQ(app().CurrentPrinterSetup(), nullptr) << "a report never makes the shared setup";
}

TEST_F(PrinterHelperClassTest, EveryKindOfLineBreakStartsALineOrBecomesABlank)
{
    PrinterHelperClass cursor(app());
    ASSERT_TRUE(cursor.initializeWithDialog(w));
    const PageSurface& page = *cursor.currentGraphics;
    // Wide enough that neither text breaks for lack of room, so the lines found come from the
    // break characters alone.
    const int wide = 10000;
    // The pair "\r\n" has to count as one break; taken as two, it would put an empty line between
    // the texts.
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                              QString(QChar(0x2028)), QString(QChar(0x2029))};
    for (const QString& lineBreak : breaks) {
        // The breaks are invisible in a test log, so they are shown in hexadecimal: "\r\n" appears
        // as 0d0a.
        SCOPED_TRACE(lineBreak.toUtf8().toHex().toStdString());
        // A break that was simply dropped would join "2" and "5 mg" into "25 mg", a different
        // dose. Hence a break must become either a new line or a blank.
        EXPECT_EQ(page.WrapLines(QStringLiteral("Bolus 2") + lineBreak + QStringLiteral("5 mg"), wide),
                  QStringList({QStringLiteral("Bolus 2"), QStringLiteral("5 mg")}));
        // Unwrapped, on one line.
        EXPECT_EQ(page.WrapLines(QStringLiteral("Bolus 2") + lineBreak + QStringLiteral("5 mg"), 0),
                  QStringList({QStringLiteral("Bolus 2 5 mg")}));
    }
    EXPECT_EQ(page.WrapLines(QStringLiteral("a\n\nb"), wide), QStringList({"a", "", "b"})) << "an empty line stays";
    // An empty text gives one empty line and not an empty list, so it still takes up a line.
    EXPECT_EQ(page.WrapLines(QString(), wide), QStringList({QString()}));
}

// A word wider than its column is broken where it meets the edge, but never
// inside a figure: at every width from a few letters to the whole word, the
// lines hold every letter in order, and each figure stands whole on one line
// unless it is wider than a line by itself.
TEST_F(PrinterHelperClassTest, AWordBrokenAtTheEdgeKeepsEveryFigureWhole)
{
    PrinterHelperClass cursor(app());
    ASSERT_TRUE(cursor.initializeWithDialog(w));
    const PageSurface& page = *cursor.currentGraphics;
    // Without blanks in the word, each break has to fall inside it. The figures include one with a
    // decimal point and one with a hyphen, where a break would look natural but is not allowed.
    const QString word = QStringLiteral("Morphinesulfate1250000unitsperlitre0.75%solution8637-40pump");
    const QStringList figures = {QStringLiteral("1250000"), QStringLiteral("0.75"), QStringLiteral("8637-40")};
    // Rounded up so that the full width is enough to hold the word on one line.
    const int full = int(std::ceil(page.StringWidth(word)));
    int broken = 0;
    for (int width = full / 12; width <= full; width += 3) {
        const QStringList lines = page.WrapLines(word, width);
        SCOPED_TRACE(std::to_string(width) + ": " + lines.join(u'|').toStdString());
        // Joined without a separator, so this fails for a lost or repeated letter and also for a
        // hyphen added at a break.
        EXPECT_EQ(lines.join(QString()), word);
        broken += lines.size() > 1;
        for (const QString& figure : figures) {
            // A figure wider than the line is left out here. For one that fits, exactly one line
            // must contain it whole; a figure split over two lines would be found in none.
            if (page.StringWidth(figure) > width) continue;
            EXPECT_EQ(lines.filter(figure).size(), 1) << figure.toStdString();
        }
        // Each line within the width, but for one that is a figure kept whole
        // where the width holds less.
        for (const QString& line : lines) {
            if (page.StringWidth(line) <= width) continue;
            EXPECT_TRUE(std::any_of(figures.cbegin(), figures.cend(), [&](const QString& figure) {
                return line.contains(figure) && page.StringWidth(figure) > width;
            })) << line.toStdString() << " is wider than " << width;
        }
    }
    // Guards the loop itself: if the word had hardly ever been broken, the checks above would have
    // proved little.
    EXPECT_GT(broken, 10);
}

}  // namespace
