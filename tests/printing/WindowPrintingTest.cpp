#include "app/App.h"
#include "printing/PrintFixture.h"

#include <QPageLayout>
#include <QPainter>
#include <QTest>
#include <QPrinter>

namespace {

class WindowPrintingTest : public PrintFixture {
protected:
    // Width, height and resolution of each picture in the PDF.
    static QList<QList<int>> PdfPictures(const QString& path)
    {
        QList<QList<int>> pictures;
        const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QStringList fields = lines[i].simplified().split(u' ');
            if (fields.size() < 14) continue;
            pictures.append({fields[3].toInt(), fields[4].toInt(), fields[12].toInt(), fields[13].toInt()});
        }
        return pictures;
    }
};

TEST_F(WindowPrintingTest, PageSetupTwiceWorksOnTheOneSetupThatReportsPrintWith)
{
    ASSERT_EQ(app().CurrentPrinterSetup, nullptr);
    printing->PageSetupChoice = [](QPrinter& setup) { setup.setPageOrientation(QPageLayout::Landscape); };
    w->DoMenuFilePageSetup();
    const std::shared_ptr<QPrinter> setup = app().CurrentPrinterSetup;
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get()}));
    EXPECT_EQ(printing->PageSetupParents.first(), w);

    QPageLayout::Orientation seen = QPageLayout::Portrait;
    printing->PageSetupChoice = [&seen](QPrinter& again) { seen = again.pageLayout().orientation(); };
    printing->PageSetupAnswer = false;
    w->DoMenuFilePageSetup();
    EXPECT_EQ(app().CurrentPrinterSetup, setup) << "never replaced, not even by a cancel";
    EXPECT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get(), setup.get()}));
    EXPECT_EQ(seen, QPageLayout::Landscape) << "the second dialog opens on the first one's choice";

    w->DoMenuFilePrintDrugs();
    EXPECT_EQ(printing->PrintSetups.last(), setup.get());
    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_TRUE(PdfInfo(printing->Written.first(), QStringLiteral("Page size")).startsWith(u"842 x 595"))
        << PdfInfo(printing->Written.first(), QStringLiteral("Page size")).toStdString();
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

TEST_F(WindowPrintingTest, PrintWindowFirstMakesTheSetupAt1200AndPrintsTheWindowTenTimesEnlarged)
{
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("7.5"));
    QWidget& content = *w->centralWidget();
    ASSERT_EQ(content.size(), QSize(788, 801));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The window drawing itself on white paper, anti-aliased.
    QImage screen(content.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        content.render(&painter);
    }

    w->DoMenuFilePrintWindow();
    const std::shared_ptr<QPrinter> setup = app().CurrentPrinterSetup;
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->resolution(), 1200);
    EXPECT_EQ(printing->PrintSetups, QList<QPrinter*>({setup.get()}));
    EXPECT_EQ(printing->PrintParents.first(), w);

    ASSERT_EQ(printing->Drawing.size(), 1u) << "one picture and nothing else";
    const Drawn& picture = printing->Drawing.front();
    EXPECT_EQ(picture.kind, Drawn::Image);
    EXPECT_EQ(QList<int>({picture.x, picture.y, picture.width, picture.height}), QList<int>({400, 400, 7880, 8010}));
    // Each window pixel is a 10 x 10 block of the same colour, as the window showed it.
    int differing = 0;
    for (int y = 0; y < 801; y += 7) {
        for (int x = 0; x < 788; x += 7) {
            const QRgb shown = screen.pixel(x, y);
            if (picture.image.pixel(10 * x, 10 * y) != shown || picture.image.pixel(10 * x + 9, 10 * y + 9) != shown)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);

    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_EQ(PdfInfo(printing->Written.first(), QStringLiteral("Pages")), u"1");
    EXPECT_EQ(PdfPictures(printing->Written.first()), QList<QList<int>>({{7880, 8010, 1200, 1200}}))
        << "on paper the picture keeps 1200 dots to the inch";

    // A later Page Setup and a report work on the same setup, still at 1200.
    w->DoMenuFilePageSetup();
    EXPECT_EQ(printing->PageSetupsShown, QList<QPrinter*>({setup.get()}));
    printing->PrintAnswers = {false};
    w->DoMenuFilePrintWindow();
    EXPECT_EQ(printing->Written.size(), 1) << "a cancelled print dialog prints nothing";
    EXPECT_EQ(app().CurrentPrinterSetup, setup);
    w->DoMenuFilePrintPumps();
    EXPECT_EQ(printing->PrintSetups.last(), setup.get());
    EXPECT_EQ(setup->resolution(), 1200);
    EXPECT_TRUE(responder->SeenWindows().isEmpty());
}

}  // namespace
