// Test helper: the faces the program sets its text in, as its start makes
// them, whatever fonts the computer offers.
//   tavrin_font_report PDF
// prints "families|" and the font families known, then for the windows'
// regular and bold type and the developer windows' fixed-width type
// "name|family|carried file|width of a caption", the carried file being
// its position in WindowFont::Files (-1: none), and writes PDF, a page of
// report text, regular and bold.
#include "app/App.h"
#include "widgets/WindowFont.h"
#include "devtools/DeveloperWindow.h"
#include "dialogs/DialogWindow.h"
#include "printing/PageSurface.h"
#include "support/CarriedFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <cstdio>

namespace {

void Report(const char* name, const QFont& font)
{
    const QString caption = QStringLiteral("Calculated Refill Interval");
    std::printf("%s|%s|%d|%.3f\n", name, qPrintable(QFontInfo(font).family()), CarriedFace::Of(font),
                QFontMetricsF(font).horizontalAdvance(caption));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PDF\n", argv[0]);
        return 2;
    }
    App app(argc, argv);
    std::printf("families|%s\n", qPrintable(QFontDatabase::families().join(u',')));
    QFont bold = DialogWindow::DesignFont(10);
    bold.setBold(true);
    Report("regular", DialogWindow::DesignFont(10));
    Report("bold", bold);
    Report("fixed", DeveloperWindow::FixedWidthFont());
    std::printf("families asked|%s\n", qPrintable(QFontDatabase::families().join(u',')));

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromLocal8Bit(argv[1]));
    {
        PageSurface page(printer);
        if (!page.IsActive()) return 1;
        page.DrawString(QStringLiteral("Drug Library Report"), 100, 200, 0, false);
        page.SetBold(true);
        page.DrawString(QStringLiteral("Starting Dose"), 100, 400, 0, false);
    }
    std::fflush(stdout);
    return 0;
}
