#include "calculator/MainWindow.h"
#include "printing/PageSurface.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPlatform.h"
#include "printing/PrintServices.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>

namespace PrintCommands {

namespace {

QPrinter& SharedSetup(PrintServices& printing)
{
    if (!printing.PageSetup()) printing.SetPageSetup(printing.Printing().NewPageSetup());
    return *printing.PageSetup();
}

// A picture's size at the picture position: as given where it fits the
// page's printable area, else scaled down to fit in its own proportions.
QSize FittedOnPage(const QSize& size, const PageSurface& page)
{
    const QSize room(std::max(page.Width() - PicturePosition, 1), std::max(page.Height() - PicturePosition, 1));
    if (size.width() <= room.width() && size.height() <= room.height()) return size;
    return size.scaled(room, Qt::KeepAspectRatio);
}

}  // namespace

void PageSetup(PrintServices& printing, MainWindow& window)
{
    // Whatever the answer, the setup keeps what the dialog left in it.
    printing.Printing().PageSetupDialog(SharedSetup(printing), &window);
}

void PrintWindow(PrintServices& printing, MainWindow& window)
{
    QPrinter& setup = SharedSetup(printing);
    // The high resolution is for this job only: later reports keep the
    // page's own pixels, and so their margins and picture sizes.
    const int resolution = setup.resolution();
    // Qt keeps one resolution for both directions.
    setup.setResolution(MaximumResolution);
    const auto restore = qScopeGuard([&setup, resolution] { setup.setResolution(resolution); });
    const std::shared_ptr<PageSurface> page = printing.Printing().PrintDialog(printing.PageSetup(), &window);
    if (!page) return;

    // The window's own area of 788 x 801; Linux puts the menu bar inside the frame.
    QWidget& content = *window.ContentArea();
    QImage picture(content.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter surface(&picture);
        surface.setRenderHint(QPainter::Antialiasing);
        content.render(&surface, QPoint(0, 0));
    }
    // Scaled by the page itself, each window pixel a block of factor x factor
    // printer pixels, without an enlarged copy in memory; smaller, in its own
    // proportions, where that would run off the printable area.
    const QSize enlarged = FittedOnPage(picture.size() * EnlargementFactor, *page);
    page->DrawPicture(QPixmap::fromImage(picture), PicturePosition, PicturePosition, enlarged.width(),
                      enlarged.height(), 0, 0, picture.width(), picture.height());
}

}  // namespace PrintCommands
