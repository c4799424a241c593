/*
 * Runs the window's page setup, window printing and report commands and checks that they all work
 * on one shared QPrinter. Each test sets the answers of the coming dialogs, calls a command on w,
 * then reads what printing recorded: the dialogs shown, the job's resolution, the drawings and the
 * PDF files written. Those files are read back with PDF tools, so the checks cover the paper as
 * well as the calls. Printing the window raises the job to 1200 dots per inch, and the tests hold
 * that this leaves no trace in the setup that later reports use.
 */
#include "app/App.h"
#include "printing/PrintFixture.h"

#include <QEvent>
#include <QPageLayout>
#include <QRegularExpression>
#include <QPainter>
#include <QTest>
#include <QPrinter>

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only counts; returning false lets the event go on, so the watched widget still paints as
        // usual.
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

class WindowPrintingTest : public PrintFixture {};

TEST_F(WindowPrintingTest, PageSetupTwiceWorksOnTheOneSetupThatReportsPrintWith)
{
    // No setup exists before the first command that needs one, so the pointer found after Page
    // Setup was made by that command.
    ASSERT_EQ(app().CurrentPrinterSetup(), nullptr);
    printing->PageSetupChoice = [](QPrinter& setup) { setup.setPageOrientation(QPageLayout::Landscape); };
    w->DoMenuFilePageSetup();
    const std::shared_ptr<QPrinter> setup = app().CurrentPrinterSetup();
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get()}));
    EXPECT_EQ(printing->PageSetupParents.first(), w);

    QPageLayout::Orientation seen = QPageLayout::Portrait;
    // The second dialog changes nothing: it notes the orientation it was opened with and is then
    // cancelled.
    printing->PageSetupChoice = [&seen](QPrinter& again) { seen = again.pageLayout().orientation(); };
    printing->PageSetupAnswer = false;
    w->DoMenuFilePageSetup();
    EXPECT_EQ(app().CurrentPrinterSetup(), setup) << "never replaced, not even by a cancel";
    EXPECT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get(), setup.get()}));
    EXPECT_EQ(seen, QPageLayout::Landscape) << "the second dialog opens on the first one's choice";

    w->DoMenuFilePrintDrugs();
    EXPECT_EQ(printing->PrintSetups.last(), setup.get());
    ASSERT_EQ(printing->Written.size(), 1);
    // A4 is 210 x 297 mm, or 595 x 842 points, so width before height in this order means
    // landscape. Only the start is compared because the tool may add more text after the numbers.
    EXPECT_TRUE(PdfInfo(printing->Written.first(), QStringLiteral("Page size")).startsWith(u"842 x 595"))
        << PdfInfo(printing->Written.first(), QStringLiteral("Page size")).toStdString();
    // Page setup and print dialogs are recorded by printing, so a window seen by the responder
    // would be an unexpected message.
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(WindowPrintingTest, PrintWindowFirstMakesTheSetupAndPrintsTheWindowTenTimesEnlargedAt1200)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("7.5"));
    QWidget& content = *w->ContentArea();
    ASSERT_EQ(content.size(), QSize(788, 801));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The window drawing itself on white paper, anti-aliased.
    QImage screen(content.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it needs the white ground before the window draws on
    // it.
    screen.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is compared.
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        content.render(&painter);
    }

    const int ownResolution = QPrinter().resolution();
    // If the default were 1200 already, the later check that the setup gets its resolution back
    // would prove nothing.
    ASSERT_NE(ownResolution, 1200);
    w->DoMenuFilePrintWindow();
    const std::shared_ptr<QPrinter> setup = app().CurrentPrinterSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(printing->PrintSetups, QList<QPrinter*>({setup.get()}));
    EXPECT_EQ(printing->PrintParents.first(), w);
    EXPECT_EQ(printing->JobResolution, 1200) << "the job itself prints at 1200 dots per inch";
    EXPECT_EQ(setup->resolution(), ownResolution) << "the setup gets its own resolution back";

    // The window's picture as it showed, scaled by the page into 10 x 10
    // printer pixels for each of its own, a third of an inch in.
    ASSERT_EQ(printing->Drawing.size(), 1u) << "one picture and nothing else";
    const Drawn& picture = printing->Drawing.front();
    EXPECT_EQ(picture.kind, Drawn::Picture);
    // 400 of 1200 dots is a third of an inch; 788 x 10 = 7880 and 801 x 10 = 8010.
    EXPECT_EQ(QList<int>({picture.x, picture.y, picture.width, picture.height}), QList<int>({400, 400, 7880, 8010}));
    EXPECT_EQ(picture.source, QRect(0, 0, 788, 801));
    // QImage's comparison takes the format into account too, so both sides have to be in RGB32.
    EXPECT_TRUE(picture.image.convertToFormat(QImage::Format_RGB32) == screen);

    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_EQ(PdfInfo(printing->Written.first(), QStringLiteral("Pages")), u"1");
    EXPECT_EQ(PdfPictures(printing->Written.first()), QList<QList<int>>({{788, 801, 120, 120}}))
        << "on paper 120 window pixels to the inch: 10 dots of 1200 each";
    // Pixel for pixel what the window showed, not blurred between them.
    Run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), printing->Written.first(), output.filePath(QStringLiteral("window"))});
    // The tool adds a number from 000 to the name it is given, hence the file name for the first
    // picture.
    EXPECT_TRUE(QImage(output.filePath(QStringLiteral("window-000.png"))).convertToFormat(QImage::Format_RGB32) == screen);
    EXPECT_TRUE(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printing->Written.first()})
                    .contains(QRegularExpression(QStringLiteral("image\\s+no\\s"))))
        << "drawn without interpolation";

    // A later Page Setup and a report work on the same setup; a cancelled
    // Print Window leaves it as it found it too.
    w->DoMenuFilePageSetup();
    EXPECT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get()}));
    // The window draws itself for the picture only once the dialog is
    // confirmed: a cancel makes no picture at all.
    PaintCounter paints;
    content.installEventFilter(&paints);
    // One answer for one dialog: the next Print Window below is confirmed again.
    printing->PrintAnswers = {false};
    w->DoMenuFilePrintWindow();
    EXPECT_EQ(paints.Count, 0);
    EXPECT_EQ(printing->Written.size(), 1) << "a cancelled print dialog prints nothing";
    EXPECT_EQ(app().CurrentPrinterSetup(), setup);
    EXPECT_EQ(setup->resolution(), ownResolution);
    w->DoMenuFilePrintWindow();
    // The confirmed print does paint, which shows that the zero above was not a counter that fails
    // to see events.
    EXPECT_GT(paints.Count, 0);
    content.removeEventFilter(&paints);
    w->DoMenuFilePrintPumps();
    EXPECT_EQ(printing->PrintSetups.last(), setup.get());
    // The report runs at the setup's own resolution, not at the 1200 left over from the window.
    EXPECT_EQ(printing->JobResolution, ownResolution);
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(WindowPrintingTest, AReportAfterPrintWindowPrintsExactlyAsBefore)
{
    // Page size, every word's place (and so the margins) and the header
    // pictures' sizes on paper.
    auto printed = [this](const std::function<void()>& print) {
        // Print first, then take the last file written: the list grows with each job.
        print();
        const QString pdf = printing->Written.last();
        QStringList found = {PdfInfo(pdf, QStringLiteral("Page size"))};
        for (const PdfWord& word : PdfWords(pdf)) {
            found.append(QStringLiteral("%1 %2 %3,%4,%5,%6")
                             .arg(word.page)
                             .arg(word.text)
                             .arg(word.box.left())
                             .arg(word.box.top())
                             .arg(word.box.right())
                             .arg(word.box.bottom()));
        }
        for (const QList<int>& picture : PdfPictures(pdf)) {
            QStringList numbers;
            for (int n : picture) numbers.append(QString::number(n));
            found.append(QStringLiteral("picture ") + numbers.join(u' '));
        }
        return found;
    };
    auto drugs = [this] { w->DoMenuFilePrintDrugs(); };
    auto medication = [this] {
        // The report's dialog opens and closes inside the menu call, so its answer has to be
        // waiting beforehand, once for each print.
        responder->ThenPress(QStringLiteral("PrintButton"));
        w->DoMenuFilePrintMedicationReport();
    };
    for (const Paper& paper : {Papers[0], Papers[3]}) {
        SCOPED_TRACE(paper.name);
        UsePaper(paper);
        const QStringList drugsBefore = printed(drugs), medicationBefore = printed(medication);
        // Guards against comparing two nearly empty lists, which would be equal whatever the
        // reports look like.
        ASSERT_GT(drugsBefore.size(), 10);
        EXPECT_EQ(drugsBefore.filter(QRegularExpression(QStringLiteral("^picture "))).size(), 4)
            << "both header pictures and their transparency masks";
        w->DoMenuFilePrintWindow();
        // Compared as texts, so a margin, a word or a picture size that moved after Print Window
        // shows up as a differing entry.
        EXPECT_EQ(printed(drugs), drugsBefore);
        EXPECT_EQ(printed(medication), medicationBefore);
    }
}

}  // namespace
