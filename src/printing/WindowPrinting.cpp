#include "app/App.h"
#include "calculator/MainWindow.h"
#include "printing/PageSurface.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPlatform.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstring>

namespace PrintCommands {

namespace {

QPrinter& SharedSetup()
{
    App& app = App::Instance();
    if (!app.CurrentPrinterSetup) app.CurrentPrinterSetup = app.Printing().NewPageSetup();
    return *app.CurrentPrinterSetup;
}

// Every window pixel becomes an exact block of factor x factor pixels: the
// painter's fixed-point stretch drifts by a pixel across a picture this large.
QImage Enlarged(const QImage& picture, int factor)
{
    QImage enlarged(picture.width() * factor, picture.height() * factor, QImage::Format_RGB32);
    // Some 250 MB: without the memory for it there is nothing to print.
    if (enlarged.isNull()) return enlarged;
    const std::size_t rowBytes = std::size_t(enlarged.width()) * sizeof(QRgb);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(enlarged.scanLine(y * factor));
        for (int x = 0; x < enlarged.width(); ++x) first[x] = source[x / factor];
        for (int copy = 1; copy < factor; ++copy) std::memcpy(enlarged.scanLine(y * factor + copy), first, rowBytes);
    }
    return enlarged;
}

}  // namespace

void PageSetup(MainWindow& window)
{
    // Whatever the answer, the setup keeps what the dialog left in it.
    App::Instance().Printing().PageSetupDialog(SharedSetup(), &window);
}

void PrintWindow(MainWindow& window)
{
    // The window's own area of 788 x 801; Linux puts the menu bar inside the frame.
    QWidget& content = *window.centralWidget();
    const int width = content.width(), height = content.height();
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter surface(&picture);
        surface.setRenderHint(QPainter::Antialiasing);
        content.render(&surface, QPoint(0, 0));
    }
    const QImage enlarged = Enlarged(picture, EnlargementFactor);
    if (enlarged.isNull()) return;

    QPrinter& setup = SharedSetup();
    // Qt keeps one resolution for both directions.
    setup.setResolution(MaximumResolution);
    App& app = App::Instance();
    const std::shared_ptr<PageSurface> page = app.Printing().PrintDialog(app.CurrentPrinterSetup, &window);
    if (page) page->DrawPicture(enlarged, PicturePosition, PicturePosition);
}

}  // namespace PrintCommands
