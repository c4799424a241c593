/*
 * Stands in for the printer while keeping a second account of each job: a confirmed dialog hands
 * out a surface that writes a real PDF and also notes its drawing calls in the platform's Drawing
 * list. The dialogs log what they were given and take their answers from fields the test fills in
 * beforehand. Drawing and the Job fields belong to the latest confirmed job, so a test reads them
 * before it prints again. JobWraps stays at -1 until the surface is destroyed.
 */
#include "printing/FakePrintPlatform.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

class RecordingSurface : public PageSurface {
public:
    RecordingSurface(std::shared_ptr<QPrinter> printer, FakePrintPlatform& platform)
        : PageSurface(std::move(printer)), platform_(platform), log_(platform.Drawing)
    {
    }
    // The count is taken here because the base part of the object still exists while this body
    // runs. It is written to the platform, which must therefore outlive the surface.
    ~RecordingSurface() override { platform_.JobWraps = WrapsMade(); }

    void DrawString(const QString& text, int x, int y, int wrap, bool condense) override
    {
        Drawn d = Make(Drawn::Text, x, y);
        d.text = text;
        d.wrap = wrap;
        Record(d);
        PageSurface::DrawString(text, x, y, wrap, condense);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        Drawn d = Make(Drawn::Line, x1, y1);
        d.x2 = x2;
        d.y2 = y2;
        Record(d);
        PageSurface::DrawLine(x1, y1, x2, y2);
    }
    void DrawPicture(const QPixmap& picture, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight) override
    {
        Drawn d = Make(Drawn::Picture, x, y);
        d.width = width;
        d.height = height;
        d.source = QRect(sourceX, sourceY, sourceWidth, sourceHeight);
        d.image = picture.toImage();
        Record(d);
        PageSurface::DrawPicture(picture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
    }
    void NextPage() override
    {
        // Recorded before the count goes up, so the entry carries the page being left: the first
        // break has page 0 and the texts after it have page 1.
        Record(Make(Drawn::NewPage, 0, 0));
        ++page_;
        PageSurface::NextPage();
    }

private:
    void Record(const Drawn& drawn)
    {
        log_.push_back(drawn);
        // A hook that throws leaves the entry in the log but stops the call before the base class
        // draws it.
        if (platform_.WhileDrawing) platform_.WhileDrawing(drawn);
    }
    Drawn Make(Drawn::Kind kind, int x, int y) const
    {
        Drawn d;
        d.kind = kind;
        d.page = page_;
        d.x = x;
        d.y = y;
        d.size = TextSize();
        d.bold = Bold();
        d.italic = Italic();
        const QCursor* cursor = QApplication::overrideCursor();
        d.waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
        return d;
    }

    FakePrintPlatform& platform_;
    std::vector<Drawn>& log_;
    int page_ = 0;
};

}  // namespace

std::shared_ptr<QPrinter> FakePrintPlatform::NewPageSetup()
{
    // No printer is asked for: the pages go to a file.
    auto printer = std::make_shared<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

bool FakePrintPlatform::PageSetupDialog(QPrinter& setup, QWidget* parent)
{
    PageSetupsShown.append(&setup);
    PageSetupParents.append(parent);
    if (PageSetupChoice) PageSetupChoice(setup);
    return PageSetupAnswer;
}

std::shared_ptr<PageSurface> FakePrintPlatform::PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget* parent)
{
    PrintSetups.append(setup.get());
    PrintParents.append(parent);
    bool print = true;
    if (!PrintAnswers.empty()) {
        print = PrintAnswers.front();
        PrintAnswers.pop_front();
    }
    // A cancelled dialog returns before the file list and the last job's records are touched.
    if (!print) return nullptr;
    const std::shared_ptr<QPrinter> printer = setup ? setup : NewPageSetup();
    // Numbered from the files so far, so the first job is job 1.pdf and a cancelled dialog uses up
    // no number.
    const QString path = QDir(folder_).filePath(QStringLiteral("job %1.pdf").arg(Written.size() + 1));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    Written.append(path);
    Drawing.clear();
    JobResolution = printer->resolution();
    JobPrintable = printer->pageLayout().paintRect(QPageLayout::Point);
    JobWraps = -1;
    auto surface = std::make_shared<RecordingSurface>(printer, *this);
    EXPECT_TRUE(surface->IsActive()) << "the PDF job did not start";
    return surface;
}

QList<Drawn> FakePrintPlatform::Of(Drawn::Kind kind) const
{
    QList<Drawn> found;
    for (const Drawn& d : Drawing) {
        if (d.kind == kind) found.append(d);
    }
    return found;
}

QList<Drawn> FakePrintPlatform::Texts() const
{
    return Of(Drawn::Text);
}

Drawn FakePrintPlatform::TextDrawn(const QString& text) const
{
    for (const Drawn& d : Drawing) {
        if (d.kind == Drawn::Text && d.text == text) return d;
    }
    ADD_FAILURE() << "Not drawn: " << text.toStdString();
    // The failure does not stop the test; the caller goes on with a default Drawn at 0, 0.
    return {};
}
