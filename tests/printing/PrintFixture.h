#pragma once

#include "calculator/CalculatorFixture.h"
#include "printing/FakePrintPlatform.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>

// A word of a PDF page as `pdftotext -bbox` reads it back, in points from
// the paper's top-left corner.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

// A paper in one orientation, as Page Setup chooses it.
struct Paper {
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    const char* name;
};

// A4 and Letter, portrait and landscape.
inline constexpr Paper Papers[] = {
    {QPageSize::A4, QPageLayout::Portrait, "A4 portrait"},
    {QPageSize::A4, QPageLayout::Landscape, "A4 landscape"},
    {QPageSize::Letter, QPageLayout::Portrait, "Letter portrait"},
    {QPageSize::Letter, QPageLayout::Landscape, "Letter landscape"},
};

// The calculator window with the print dialogs answered by a fake that
// writes PDF files, and the tools that read them back.
class PrintFixture : public CalculatorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The text of each page, as `pdftotext -layout` lays it out.
    static QStringList PdfPages(const QString& path);
    // The page's lines, blanks at both ends dropped, empty lines left out.
    static QStringList Lines(const QString& page);
    static QList<PdfWord> PdfWords(const QString& path);
    // Fails for every word outside the last job's printable area and for
    // every two words of a page whose boxes overlap.
    void ExpectNothingOverprintedOrOffThePage(const QString& path) const;
    // A field of `pdfinfo`, such as "Pages".
    static QString PdfInfo(const QString& path, const QString& field);
    static QString Run(const QString& program, const QStringList& arguments);
    // Width, height and dots per inch across and down of each picture in the PDF.
    static QList<QList<int>> PdfPictures(const QString& path);

    // Runs the function with the main window in front, inside the event loop.
    void WithWindowInFront(const std::function<void()>& function);

    // The paper that Page Setup leaves in the shared setup.
    void UsePaper(const Paper& paper);

    // The drugs table holds exactly these names, in this order.
    void ReplaceDrugs(const QStringList& names);

    FakePrintPlatform* printing = nullptr;
    QTemporaryDir output;
};
