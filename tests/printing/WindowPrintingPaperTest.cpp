#include "printing/PrintFixture.h"

#include <QPrinter>

namespace {

class WindowPrintingPaperTest : public PrintFixture {};

TEST_F(WindowPrintingPaperTest, ThePictureFitsThePrintableAreaAndIsAsBeforeWhereItFitAlready)
{
    struct Case {
        Paper paper;
        // Each window pixel a block of 10 x 10 printer pixels at 1200 dots
        // per inch, 120 window pixels to the inch, fits these.
        bool fits;
    };
    const Case cases[] = {
        {{QPageSize::A4, QPageLayout::Portrait, "A4 portrait"}, true},
        {{QPageSize::Letter, QPageLayout::Portrait, "Letter portrait"}, true},
        {{QPageSize::A4, QPageLayout::Landscape, "A4 landscape"}, true},
        {{QPageSize::Letter, QPageLayout::Landscape, "Letter landscape"}, true},
        {{QPageSize::A5, QPageLayout::Portrait, "A5 portrait"}, false},
        {{QPageSize::A5, QPageLayout::Landscape, "A5 landscape"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.name);
        UsePaper(c.paper);
        w->DoMenuFilePrintWindow();
        ASSERT_EQ(printing->JobResolution, 1200);
        ASSERT_EQ(printing->Drawing.size(), 1u) << "one picture and nothing else";
        const Drawn& picture = printing->Drawing.front();
        const QSize window = picture.image.size();
        ASSERT_EQ(window, QSize(788, 801));
        EXPECT_EQ(picture.source, QRect(QPoint(0, 0), window)) << "the whole window";
        const QList<QList<int>> inPdf = PdfPictures(printing->Written.last());
        ASSERT_EQ(inPdf.size(), 1);
        EXPECT_EQ(inPdf[0].mid(0, 2), QList<int>({788, 801})) << "the window's own pixels";

        if (c.fits) {
            EXPECT_EQ(QList<int>({picture.x, picture.y, picture.width, picture.height}),
                      QList<int>({400, 400, 7880, 8010}));
            EXPECT_EQ(inPdf[0].mid(2), QList<int>({120, 120}));
            continue;
        }
        // The printable area in printer pixels, as the page measures it.
        const double toPixels = printing->JobResolution / 72.0;
        const int pageWidth = int(printing->JobPrintable.width() * toPixels);
        const int pageHeight = int(printing->JobPrintable.height() * toPixels);
        EXPECT_EQ(QList<int>({picture.x, picture.y}), QList<int>({400, 400}));
        EXPECT_LE(picture.x + picture.width, pageWidth);
        EXPECT_LE(picture.y + picture.height, pageHeight);
        // As large as fits: it meets the right or the bottom edge.
        EXPECT_GE(std::max(picture.x + picture.width - pageWidth, picture.y + picture.height - pageHeight), -2);
        // In the window's proportions, to a printer pixel.
        EXPECT_LE(qAbs(qint64(picture.width) * window.height() - qint64(picture.height) * window.width()),
                  qint64(std::max(window.width(), window.height())));
        // On paper: as many dots per inch across as down, more than 120, and
        // the picture, a third of an inch in, ends inside the printable area.
        const int across = inPdf[0][2], down = inPdf[0][3];
        EXPECT_LE(qAbs(across - down), 1);
        EXPECT_GT(across, 120);
        const double right = printing->JobPrintable.left() + 400 / toPixels + 72.0 * window.width() / across;
        const double bottom = printing->JobPrintable.top() + 400 / toPixels + 72.0 * window.height() / down;
        // A point for the rounding of the dots per inch read back.
        EXPECT_LE(right, printing->JobPrintable.right() + 1);
        EXPECT_LE(bottom, printing->JobPrintable.bottom() + 1);
    }
}

}  // namespace
