#pragma once

#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>

class QPixmap;
class QPrinter;

// One print job's pages: a painter on the printer, in the printer's own
// pixels. Text is drawn with its baseline at y. The job ends, and its pages
// go out, when the surface is destroyed.
class PageSurface {
public:
    explicit PageSurface(std::shared_ptr<QPrinter> printer);
    virtual ~PageSurface();
    // A surface on the same printer in the same font that measures as this
    // one does and draws nothing, so that a report can be laid out once
    // before it is drawn.
    std::shared_ptr<PageSurface> Measuring() const;
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;

    // False when the printer refused to start the job, and for a measuring surface.
    bool IsActive() const { return painter_.isActive(); }
    QPrinter& Printer() const { return *printer_; }

    // A positive wrap width breaks the text into lines no wider than it,
    // going down the page from y, one line height apart.
    virtual void DrawString(const QString& text, int x, int y, int wrap, bool condense);
    // The lines DrawString breaks the text into in the current font, trailing
    // blanks dropped: each line break of the text starts a line. With a wrap
    // width of 0 or less the whole text on one line, each break a blank.
    // Each text is broken once for the job at each width, font and style:
    // the measuring surfaces and the paper share what was found.
    QStringList WrapLines(const QString& text, int wrap) const;
    // The texts broken into lines so far for this job (a positive wrap
    // width), its measuring surfaces included: for telling that none was
    // broken twice.
    qint64 WrapsMade() const;
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    // The source rectangle of the picture scaled into the destination one.
    virtual void DrawPicture(const QPixmap& picture, int x, int y, int width, int height, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight);
    virtual void NextPage();

    // For the current font, size and style.
    int LineHeight() const;
    int Descent() const;
    double StringWidth(const QString& text) const;
    // Of the printable area.
    int Width() const;
    int Height() const;

    // In points.
    double TextSize() const { return font_.pointSizeF(); }
    virtual void SetTextSize(double size);
    bool Bold() const { return font_.bold(); }
    virtual void SetBold(bool bold);
    bool Italic() const { return font_.italic(); }
    virtual void SetItalic(bool italic);

private:
    struct MeasureOnly {};
    PageSurface(std::shared_ptr<QPrinter> printer, MeasureOnly);
    void UseFont(const QFont& font);
    QStringList BreakIntoLines(const QString& text, int wrap) const;

    // The lines of the texts broken so far, by width, size and style, then text.
    struct Wrapped;

    std::shared_ptr<QPrinter> printer_;
    QPainter painter_;
    // Measured in on the printer, the same for both kinds of surface.
    QFont font_;
    bool draws_ = true;
    std::shared_ptr<Wrapped> wrapped_;
};
