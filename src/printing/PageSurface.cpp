#include "printing/PageSurface.h"

#include "widgets/NameElision.h"
#include "widgets/WindowFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

struct PageSurface::Wrapped {
    // What a break depends on beside the text; the family and the printer
    // are the job's own.
    struct Way {
        int wrap;
        double size;
        bool bold;
        bool italic;
        bool operator==(const Way&) const = default;
        friend size_t qHash(const Way& way, size_t seed = 0)
        {
            return qHashMulti(seed, way.wrap, way.size, way.bold, way.italic);
        }
    };

    // A long report's texts are many but each is short; past this many
    // they are all forgotten at once.
    static constexpr qsizetype MostTexts = 200000;

    QHash<Way, QHash<QString, QStringList>> lines;
    qsizetype texts = 0;
    qint64 made = 0;
};

namespace {

QFont ReportFont()
{
    QFont font(WindowFont::Name());
    // Unshaped text keeps ligatures out of the page, so its text reads back as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(12);
    return font;
}

}  // namespace

PageSurface::PageSurface(std::shared_ptr<QPrinter> printer)
    : printer_(std::move(printer)), font_(ReportFont()), wrapped_(std::make_shared<Wrapped>())
{
    if (!painter_.begin(printer_.get())) return;
    // Pictures go to the page pixel for pixel: a window's picture, enlarged
    // on paper, would show every artefact of a lossy compression.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
    painter_.setFont(font_);
}

PageSurface::PageSurface(std::shared_ptr<QPrinter> printer, MeasureOnly)
    : printer_(std::move(printer)), font_(ReportFont()), draws_(false)
{
}

std::shared_ptr<PageSurface> PageSurface::Measuring() const
{
    std::shared_ptr<PageSurface> measuring(new PageSurface(printer_, MeasureOnly{}));
    measuring->font_ = font_;
    // It breaks a text as this one does: the lines found serve both.
    measuring->wrapped_ = wrapped_;
    return measuring;
}

PageSurface::~PageSurface()
{
    if (painter_.isActive()) painter_.end();
}

void PageSurface::DrawString(const QString& text, int x, int y, int wrap, bool condense)
{
    if (!draws_) return;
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

qint64 PageSurface::WrapsMade() const
{
    return wrapped_ ? wrapped_->made : 0;
}

QStringList PageSurface::WrapLines(const QString& text, int wrap) const
{
    if (wrap <= 0 || !wrapped_) return BreakIntoLines(text, wrap);
    // A report asks for a text's lines to see whether it fits, to keep it
    // on one page and to draw it, and lays its pages out more than once.
    if (wrapped_->texts >= Wrapped::MostTexts) {
        wrapped_->lines.clear();
        wrapped_->texts = 0;
    }
    QHash<QString, QStringList>& known = wrapped_->lines[{wrap, font_.pointSizeF(), font_.bold(), font_.italic()}];
    const auto found = known.constFind(text);
    if (found != known.cend()) return *found;
    ++wrapped_->made;
    ++wrapped_->texts;
    return *known.insert(text, BreakIntoLines(text, wrap));
}

QStringList PageSurface::BreakIntoLines(const QString& text, int wrap) const
{
    // A line break typed into a text would be drawn as nothing, joining the
    // words (and figures) on either side: "2" and "5 mg" read "25 mg".
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    if (wrap <= 0) return {QString(text).replace(lineBreak, QStringLiteral(" "))};
    QStringList lines;
    for (const QString& paragraph : text.split(lineBreak)) {
        QTextLayout layout(paragraph, font_, printer_.get());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const qsizetype first = lines.size();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrap);
            // A word broken where it meets the edge is never broken inside a
            // figure: "1250000" would read as 125 and 0000. The figure goes
            // to the next line, unless it is wider than a line itself.
            const int start = line.textStart();
            int end = start + line.textLength();
            while (end > start && NameElision::PartsFigure(paragraph, end)) --end;
            if (end > start && end < start + line.textLength()) line.setNumColumns(end - start);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(u' ')) part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
        // An empty paragraph is an empty line.
        if (lines.size() == first) lines.append(QString());
    }
    return lines;
}

void PageSurface::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!draws_) return;
    painter_.drawLine(x1, y1, x2, y2);
}

void PageSurface::DrawPicture(const QPixmap& picture, int x, int y, int width, int height, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight)
{
    if (!draws_) return;
    painter_.drawPixmap(QRect(x, y, width, height), picture, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}

void PageSurface::NextPage()
{
    if (!draws_) return;
    printer_->newPage();
}

int PageSurface::LineHeight() const
{
    return QFontMetrics(font_, printer_.get()).lineSpacing();
}

int PageSurface::Descent() const
{
    return QFontMetrics(font_, printer_.get()).descent();
}

double PageSurface::StringWidth(const QString& text) const
{
    return QFontMetricsF(font_, printer_.get()).horizontalAdvance(text);
}

int PageSurface::Width() const
{
    return printer_->width();
}

int PageSurface::Height() const
{
    return printer_->height();
}

void PageSurface::UseFont(const QFont& font)
{
    font_ = font;
    if (painter_.isActive()) painter_.setFont(font_);
}

void PageSurface::SetTextSize(double size)
{
    QFont font = font_;
    font.setPointSizeF(size);
    UseFont(font);
}

void PageSurface::SetBold(bool bold)
{
    QFont font = font_;
    font.setBold(bold);
    UseFont(font);
}

void PageSurface::SetItalic(bool italic)
{
    QFont font = font_;
    font.setItalic(italic);
    UseFont(font);
}
