/*
 * Lays a report out over pages by running the same content callback repeatedly: on measuring
 * surfaces until the page count settles, then once on the paper. Every run begins with a fresh
 * copy of the cursor that came from the print dialog. The blocks the content prints work out their
 * height in the current font and break the page beforehand if they would cross the bottom margin.
 * A break draws the running head and notes where the text below it begins.
 */
#include "printing/ReportLayout.h"

#include "base/AppConstants.h"
#include "base/NumberText.h"
#include "widgets/Pictures.h"
#include "printing/PageSurface.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<ReportLayout> ReportLayout::Start(PrintServices& printing, MainWindow& window)
{
    PrinterHelperClass cursor(printing);
    if (!cursor.initializeWithDialog(&window)) return nullptr;
    return std::unique_ptr<ReportLayout>(new ReportLayout(std::move(cursor)));
}

// The cursor and the paper are read from start_, so start_ has to be declared before them. The
// date text is taken once, so it has the same width in every run.
ReportLayout::ReportLayout(PrinterHelperClass cursor)
    : start_(std::move(cursor)), cursor_(start_), printed_(AppConstants::GetLongDateTimeString()),
      paper_(start_.currentGraphics), page_(paper_)
{
}

void ReportLayout::Print(const QString& title, const std::function<void(ReportLayout&)>& content)
{
    title_ = title;
    // The page numbers take room in the running head, so the count they
    // show can move the lines below them: measure until it stands.
    std::int32_t total = 1;
    // With a first guess of 1 and a report of 12 pages, the second round measures with "of 12" and
    // stops if it finds 12 again. The limit ends a count that keeps changing; the last one found
    // is then used. The content runs up to nine times, so it must print the same each time.
    for (int tries = 0; tries < 8; ++tries) {
        Run(paper_->Measuring(), total, content);
        if (pages_ == total) break;
        total = pages_;
    }
    Run(paper_, total, content);
}

void ReportLayout::Run(const std::shared_ptr<PageSurface>& surface, std::int32_t total,
                       const std::function<void(ReportLayout&)>& content)
{
    // The copy brings back the paper as its page, so the surface of this run is put in after it.
    cursor_ = start_;
    cursor_.currentGraphics = surface;
    page_ = surface;
    pages_ = 1;
    total_ = total;
    pageTop_ = Margin;
    content(*this);
}

void ReportLayout::FrameSettings()
{
    // A run starts with the cursor at 0, 0 and no tab stops, so the content needs this before it
    // prints anything.
    Page().SetTextSize(BaseTextSize);
    cursor_.SetPosition(Margin, Margin);
    cursor_.SetTabAmount(ToInt32(Page().Width() / TabDivisor));
    cursor_.SetTabStart(Margin);
    cursor_.SetTabPosition(Margin);
}

void ReportLayout::Header()
{
    DrawPageMark();
    const QPixmap icon = Tavrin_Icon_114px();
    const QPixmap name = Program224x59();
    auto drawHalf = [this](const QPixmap& picture) {
        // Pictures are drawn at half their pixel size: one 200 by 80 takes 100 by 40 on the page.
        Page().DrawPicture(picture, cursor_.GetX(), cursor_.GetY(), ToInt32(picture.width() / 2.0),
                           ToInt32(picture.height() / 2.0), 0, 0, picture.width(), picture.height());
    };
    drawHalf(icon);
    cursor_.SetPosition(ToInt32(cursor_.GetX() + icon.width() / 2.0 + PictureGap), cursor_.GetY());
    drawHalf(name);
    // Below the taller of the two pictures. The header ends on the last line of the date, so what
    // follows has to move down first.
    cursor_.SetPosition(Margin, ToInt32(cursor_.GetY() + std::max(icon.height() / 2.0, name.height() / 2.0)));
    cursor_.NextLine(LinesBeforeDate);
    // Wrapped where the paper is narrower than the date.
    WrappedText(printed_);
}

QString ReportLayout::PageMark() const
{
    return QStringLiteral("Page %1 of %2").arg(pages_).arg(total_);
}

void ReportLayout::DrawPageMark()
{
    const QString mark = PageMark();
    const std::int32_t x = cursor_.GetX(), y = cursor_.GetY();
    // The width is rounded up so that the last figure stays inside the margin: on a page 2000 wide
    // with a margin of 100, a mark 250.3 wide starts at 1649.
    cursor_.SetPosition(Page().Width() - Margin - ToInt32(std::ceil(Page().StringWidth(mark))), Margin);
    cursor_.PrintString(mark);
    cursor_.SetPosition(x, y);
}

void ReportLayout::RunningHead()
{
    // In the base size and plain, whatever the break came in the middle of.
    const double size = Page().TextSize();
    const bool bold = Page().Bold(), italic = Page().Italic();
    Page().SetTextSize(BaseTextSize);
    Page().SetBold(false);
    Page().SetItalic(false);
    DrawPageMark();
    const QString head = title_ + QStringLiteral(" - ") + printed_;
    const std::int32_t gap = ToInt32(Page().StringWidth(QStringLiteral("    ")));
    // What the page mark and a gap leave free. At least 1, because a width of 0 would turn
    // wrapping off and run the head into the mark.
    const std::int32_t room = std::max<std::int32_t>(
        TextWidth() - ToInt32(std::ceil(Page().StringWidth(PageMark()))) - gap, 1);
    PrintWrapped(head, room, std::int32_t(Page().WrapLines(head, room).size()));
    // Moved while the base size is still set, so the space below the head does not depend on the
    // text it interrupts.
    cursor_.NextLine(LinesAfterRunningHead);
    Page().SetTextSize(size);
    Page().SetBold(bold);
    Page().SetItalic(italic);
}

void ReportLayout::SectionHeading(const QString& title, std::int32_t keepWith)
{
    SectionHeadingKeeping(title, Extent(keepWith));
}

void ReportLayout::SectionHeadingKeeping(const QString& title, std::int32_t extent)
{
    // Wrapped where the paper is narrower than the heading, its lines in
    // the heading's size, every one of them kept with the block below.
    Page().SetTextSize(Page().TextSize() * HeadingSizeFactor);
    const std::int32_t lines = LinesOf(title);
    // Measured while the heading size is set; the blank lines around the heading are counted in
    // the normal size, as they are moved over below.
    const std::int32_t linesBelowFirst = (lines - 1) * Page().LineHeight();
    Page().SetTextSize(Page().TextSize() / HeadingSizeFactor);
    std::int32_t before = LinesBeforeHeading;
    if (!AtPageTop()
        && !FitsExtent((LinesBeforeHeading + LinesAfterHeading) * Page().LineHeight() + linesBelowFirst + extent)) {
        PageBreak();
        // One line below the running head, so the large letters stay clear of it.
        before = 1;
    }
    cursor_.NextLine(before);
    Page().SetTextSize(Page().TextSize() * HeadingSizeFactor);
    PrintWrapped(title, TextWidth(), lines);
    Page().SetTextSize(Page().TextSize() / HeadingSizeFactor);
    cursor_.NextLine(LinesAfterHeading);
}

void ReportLayout::LabelledLine(const QString& label, const QString& value)
{
    // Label and value are wrapped as one text, so a long value continues at the left margin.
    WrappedText(label + value);
    cursor_.NextLine();
}

void ReportLayout::LabelledLines(const Labelled& lines)
{
    // Lines too many for one page still flow on, as each one checks its own room.
    KeepTogether(LinesOf(lines));
    for (const auto& [label, value] : lines) LabelledLine(label, value);
}

void ReportLayout::BlankLine()
{
    cursor_.NextLine();
}

void ReportLayout::PageBreak()
{
    Page().NextPage();
    // Counted before the running head, which shows the number. The page top is taken after it,
    // since a long title can wrap to several lines.
    ++pages_;
    cursor_.SetPosition(Margin, Margin);
    RunningHead();
    pageTop_ = cursor_.GetY();
}

std::int32_t ReportLayout::TextWidth()
{
    return Page().Width() - 2 * Margin;
}

std::int32_t ReportLayout::LinesOf(const QString& text)
{
    return std::int32_t(Page().WrapLines(text, TextWidth()).size());
}

std::int32_t ReportLayout::LinesOf(const Labelled& lines)
{
    std::int32_t count = 0;
    for (const auto& [label, value] : lines) count += LinesOf(label + value);
    return count;
}

std::int32_t ReportLayout::Extent(std::int32_t lines)
{
    // From the first baseline to the bottom of the last line: 3 lines of height 50 with a descent
    // of 12 reach 112.
    return (lines - 1) * Page().LineHeight() + Page().Descent();
}

bool ReportLayout::FitsExtent(std::int32_t extent)
{
    return cursor_.GetY() + extent <= Page().Height() - Margin;
}

bool ReportLayout::Fits(std::int32_t lines)
{
    return FitsExtent(Extent(lines));
}

void ReportLayout::KeepTogether(std::int32_t lines)
{
    // At the top of a page a break would gain no room and leave an empty page behind.
    if (!AtPageTop() && !Fits(lines)) PageBreak();
}

void ReportLayout::WrappedText(const QString& text)
{
    const QStringList lines = Page().WrapLines(text, TextWidth());
    const auto count = std::int32_t(lines.size());
    KeepTogether(count);
    // False here only for a text that does not fit even from the top of a page.
    if (Fits(count)) {
        PrintWrapped(text, TextWidth(), count);
        return;
    }
    // A text longer than a page goes on over the next, a line at a time,
    // never below the margin.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cursor_.NextLine();
            KeepTogether(1);
        }
        cursor_.PrintString(lines[i]);
    }
}

void ReportLayout::PrintWrapped(const QString& text, std::int32_t width, std::int32_t lines)
{
    cursor_.SetWrap(width);
    cursor_.PrintString(text);
    cursor_.SetWrap(0);
    // DrawString does not move the cursor, so it is brought to the last line printed. The count
    // must come from the same width and font.
    cursor_.NextLine(lines - 1);
}

std::int32_t ReportLayout::ColumnRoom(qsizetype column)
{
    // A blank's width or two between one column's text and the next.
    const std::int32_t gap = ToInt32(Page().StringWidth(QStringLiteral("  ")));
    const std::int32_t left = cursor_.currentTabStart + std::int32_t(column) * cursor_.currentTabAmount;
    // With a tab start of 100, stops 300 apart, a page 2000 wide, a margin of 100 and a gap of 20,
    // column 2 gets 280. Column 6 would start at the margin and gets 1, as 0 would turn wrapping
    // off.
    return std::max(std::min(cursor_.currentTabAmount, Page().Width() - Margin - left) - gap, 1);
}

QList<QStringList> ReportLayout::WrapCells(const QStringList& cells)
{
    QList<QStringList> wrapped;
    for (qsizetype i = 0; i < cells.size(); ++i) wrapped.append(Page().WrapLines(cells[i], ColumnRoom(i)));
    return wrapped;
}

double ReportLayout::FitTable(qsizetype columns, const QList<QStringList>& rows)
{
    // Every column within the line, however narrow the paper: at their
    // usual stops the last ones would be squeezed against the margin.
    if (columns > 0 && cursor_.currentTabAmount * columns > TextWidth())
        cursor_.SetTabAmount(std::int32_t(TextWidth() / columns));
    // Every figure whole on one line of its column: broken, "10.0000" reads
    // as 10.000 and 0. Where the widest does not fit, smaller type.
    const double size = Page().TextSize();
    for (int tries = 0; tries < 4; ++tries) {
        double scale = 1;
        for (const QStringList& row : rows) {
            // The first column is left out: its text may wrap.
            for (qsizetype i = 1; i < row.size(); ++i) {
                const double need = std::ceil(Page().StringWidth(row[i]));
                if (need > ColumnRoom(i)) scale = std::min(scale, ColumnRoom(i) / need);
            }
        }
        if (scale >= 1 || Page().TextSize() <= SmallestTableTextSize) break;
        // A figure 120 wide in room for 100 takes 12 points to about 9.8, the 0.98 being some
        // slack. Widths need not follow the size exactly, hence the further tries. At the smallest
        // size a figure still too wide is wrapped.
        Page().SetTextSize(std::max(Page().TextSize() * scale * 0.98, SmallestTableTextSize));
    }
    const double fitted = Page().TextSize();
    Page().SetTextSize(size);
    return fitted;
}

std::int32_t ReportLayout::Deepest(const QList<QStringList>& wrapped)
{
    // A row without text still takes one line.
    std::int32_t lines = 1;
    for (const QStringList& cell : wrapped) lines = std::max(lines, std::int32_t(cell.size()));
    return lines;
}

std::int32_t ReportLayout::RowLines(const QStringList& cells)
{
    return Deepest(WrapCells(cells));
}

void ReportLayout::DrawRow(const QStringList& cells, bool underline)
{
    const QList<QStringList> wrapped = WrapCells(cells);
    const std::int32_t lines = Deepest(wrapped);
    const std::int32_t top = cursor_.GetY();
    cursor_.ResetTab();
    for (qsizetype i = 0; i < wrapped.size(); ++i) {
        if (i > 0) cursor_.NextTab();
        // Every column starts again at the top of the row. No page break happens in here, so the
        // caller checks the room first.
        cursor_.SetPosition(cursor_.GetX(), top);
        for (qsizetype line = 0; line < wrapped[i].size(); ++line) {
            if (line > 0) cursor_.NextLine();
            // Each line underlined on its own, as a text style would.
            if (underline)
                cursor_.PrintStringUnderLine(wrapped[i][line]);
            else
                cursor_.PrintString(wrapped[i][line]);
        }
    }
    cursor_.SetPosition(cursor_.GetX(), top);
    // Down by the deepest cell: cells of 1, 3 and 2 lines of height 50 end the row 150 below its
    // top.
    cursor_.NextLine(lines);
    cursor_.ResetTab();
}

void ReportLayout::TableTitles(const QStringList& titles)
{
    Page().SetBold(true);
    DrawRow(titles, true);
    cursor_.NextLine();
    Page().SetBold(false);
}

void ReportLayout::Table(const QString& heading, const QStringList& titles, const QList<QStringList>& rows,
                         const QString& closing)
{
    const std::int32_t stops = cursor_.currentTabAmount;
    const double size = Page().TextSize();
    // Comes before all measuring, as it may narrow the tab stops and so change how cells wrap. The
    // old stops and size are put back at the end.
    const double tableSize = FitTable(titles.size(), rows);
    Page().SetTextSize(tableSize);
    // Heights measured in the style each part is drawn in.
    Page().SetBold(true);
    const std::int32_t titlesHeight = (RowLines(titles) + 1) * Page().LineHeight();
    Page().SetBold(false);
    Page().SetItalic(true);
    const std::int32_t closingExtent = Extent(LinesOf(closing));
    Page().SetItalic(false);
    const std::int32_t line = Page().LineHeight();
    // How far below its first line a row reaches, with the closing text
    // after the last one.
    auto reach = [&](qsizetype row) {
        const std::int32_t lines = RowLines(rows[row]);
        // The last row counts its own lines, the blank line and the closing text: with 2 lines of
        // height 50 that is 150 plus the closing extent.
        return row + 1 < rows.size() ? Extent(lines) : (lines + 1) * line + closingExtent;
    };

    // The heading stays with the titles and the first row, or with the closing text when there are
    // no rows. It is passed in pixels because the heading is set in another size than the table.
    const std::int32_t kept = titlesHeight + (rows.isEmpty() ? line + closingExtent : reach(0));
    Page().SetTextSize(size);
    SectionHeadingKeeping(heading, kept);
    Page().SetTextSize(tableSize);
    TableTitles(titles);
    std::int32_t onPage = 0;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // The first row below the titles is drawn without this check, since a break there would
        // leave a page with titles alone.
        if (onPage > 0 && !FitsExtent(reach(row))) {
            PageBreak();
            TableTitles(titles);
            onPage = 0;
        }
        DrawRow(rows[row], false);
        ++onPage;
    }
    cursor_.NextLine();
    Page().SetItalic(true);
    WrappedText(closing);
    Page().SetItalic(false);
    Page().SetTextSize(size);
    cursor_.SetTabAmount(stops);
}

std::int32_t ReportLayout::RecordsPerPage(std::int32_t page, std::int32_t firstBreak, std::int32_t laterPages)
{
    // With 20 and 25 the pages give 19, 26, 25, 25: the one that page 1 gives up is added to page
    // 2.
    if (page <= 1) return firstBreak - 1;
    return page == 2 ? laterPages + 1 : laterPages;
}
