#include "printing/PageSurface.h"

#include "app/App.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

PageSurface::PageSurface(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer))
{
    if (!painter_.begin(printer_.get())) return;
    // Pictures go to the page pixel for pixel: a window's picture, enlarged
    // on paper, would show every artefact of a lossy compression.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
    QFont font(App::WindowFontName());
    // Unshaped text keeps ligatures out of the page, so its text reads back as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(12);
    painter_.setFont(font);
}

PageSurface::~PageSurface()
{
    if (painter_.isActive()) painter_.end();
}

void PageSurface::DrawString(const QString& text, int x, int y, int wrap, bool condense)
{
    const QFont plain = painter_.font();
    if (condense) {
        QFont narrow = plain;
        narrow.setStretch(QFont::Condensed);
        painter_.setFont(narrow);
    }
    const int step = LineHeight();
    const QStringList lines = WrapLines(text, wrap);
    for (qsizetype i = 0; i < lines.size(); ++i) painter_.drawText(QPointF(x, y + i * step), lines[i]);
    if (condense) painter_.setFont(plain);
}

QStringList PageSurface::WrapLines(const QString& text, int wrap) const
{
    if (wrap <= 0) return {text};
    QTextLayout layout(text, painter_.font(), printer_.get());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap);
        QString part = text.mid(line.textStart(), line.textLength());
        while (part.endsWith(u' ')) part.chop(1);
        lines.append(part);
    }
    layout.endLayout();
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

void PageSurface::DrawLine(int x1, int y1, int x2, int y2)
{
    painter_.drawLine(x1, y1, x2, y2);
}

void PageSurface::DrawPicture(const QPixmap& picture, int x, int y, int width, int height, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight)
{
    painter_.drawPixmap(QRect(x, y, width, height), picture, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}

void PageSurface::NextPage()
{
    printer_->newPage();
}

int PageSurface::LineHeight() const
{
    return QFontMetrics(painter_.font(), printer_.get()).lineSpacing();
}

int PageSurface::Descent() const
{
    return QFontMetrics(painter_.font(), printer_.get()).descent();
}

double PageSurface::StringWidth(const QString& text) const
{
    return QFontMetricsF(painter_.font(), printer_.get()).horizontalAdvance(text);
}

int PageSurface::Width() const
{
    return printer_->width();
}

int PageSurface::Height() const
{
    return printer_->height();
}

void PageSurface::SetTextSize(double size)
{
    QFont font = painter_.font();
    font.setPointSizeF(size);
    painter_.setFont(font);
}

void PageSurface::SetBold(bool bold)
{
    QFont font = painter_.font();
    font.setBold(bold);
    painter_.setFont(font);
}

void PageSurface::SetItalic(bool italic)
{
    QFont font = painter_.font();
    font.setItalic(italic);
    painter_.setFont(font);
}
