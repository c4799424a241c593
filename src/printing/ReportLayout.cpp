#include "printing/ReportLayout.h"

#include "app/AppConstants.h"
#include "app/NumberText.h"
#include "app/Pictures.h"
#include "printing/PageSurface.h"

#include <algorithm>

std::unique_ptr<ReportLayout> ReportLayout::Start(MainWindow& window)
{
    PrinterHelperClass cursor;
    if (!cursor.initializeWithDialog(&window)) return nullptr;
    return std::unique_ptr<ReportLayout>(new ReportLayout(std::move(cursor)));
}

ReportLayout::ReportLayout(PrinterHelperClass cursor) : cursor_(std::move(cursor)), page_(cursor_.currentGraphics) {}

void ReportLayout::FrameSettings()
{
    Page().SetTextSize(BaseTextSize);
    cursor_.SetPosition(Margin, Margin);
    cursor_.SetTabAmount(ToInt32(Page().Width() / TabDivisor));
    cursor_.SetTabStart(Margin);
    cursor_.SetTabPosition(Margin);
}

void ReportLayout::Header()
{
    const QPixmap icon = Tavrin_Icon_114px();
    const QPixmap name = Program224x59();
    auto drawHalf = [this](const QPixmap& picture) {
        Page().DrawPicture(picture, cursor_.GetX(), cursor_.GetY(), ToInt32(picture.width() / 2.0),
                           ToInt32(picture.height() / 2.0), 0, 0, picture.width(), picture.height());
    };
    drawHalf(icon);
    cursor_.SetPosition(ToInt32(cursor_.GetX() + icon.width() / 2.0 + PictureGap), cursor_.GetY());
    drawHalf(name);
    cursor_.SetPosition(Margin, ToInt32(cursor_.GetY() + std::max(icon.height() / 2.0, name.height() / 2.0)));
    cursor_.NextLine(LinesBeforeDate);
    cursor_.PrintString(AppConstants::GetLongDateTimeString());
}

void ReportLayout::SectionHeading(const QString& title, std::int32_t keepWith)
{
    std::int32_t before = LinesBeforeHeading;
    if (cursor_.GetY() > Margin && !Fits(LinesBeforeHeading + LinesAfterHeading + keepWith)) {
        PageBreak();
        // Far enough down that the large letters stay below the page's top.
        before = 1;
    }
    cursor_.NextLine(before);
    Page().SetTextSize(Page().TextSize() * HeadingSizeFactor);
    cursor_.PrintString(title);
    Page().SetTextSize(Page().TextSize() / HeadingSizeFactor);
    cursor_.NextLine(LinesAfterHeading);
}

void ReportLayout::LabelledLine(const QString& label, const QString& value)
{
    WrappedText(label + value);
    cursor_.NextLine();
}

void ReportLayout::LabelledLines(const Labelled& lines)
{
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
    ++pages_;
    cursor_.SetPosition(Margin, Margin);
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

bool ReportLayout::Fits(std::int32_t lines)
{
    const std::int32_t last = cursor_.GetY() + (lines - 1) * Page().LineHeight();
    return last + Page().Descent() <= Page().Height() - Margin;
}

void ReportLayout::KeepTogether(std::int32_t lines)
{
    if (cursor_.GetY() > Margin && !Fits(lines)) PageBreak();
}

void ReportLayout::WrappedText(const QString& text)
{
    const std::int32_t lines = LinesOf(text);
    KeepTogether(lines);
    cursor_.SetWrap(TextWidth());
    cursor_.PrintString(text);
    cursor_.SetWrap(0);
    cursor_.NextLine(lines - 1);
}

QList<QStringList> ReportLayout::WrapCells(const QStringList& cells)
{
    // A blank's width or two between one column's text and the next.
    const std::int32_t gap = ToInt32(Page().StringWidth(QStringLiteral("  ")));
    QList<QStringList> wrapped;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const std::int32_t left = cursor_.currentTabStart + std::int32_t(i) * cursor_.currentTabAmount;
        const std::int32_t width = std::min(cursor_.currentTabAmount, Page().Width() - Margin - left) - gap;
        wrapped.append(Page().WrapLines(cells[i], std::max(width, 1)));
    }
    return wrapped;
}

std::int32_t ReportLayout::Deepest(const QList<QStringList>& wrapped)
{
    std::int32_t lines = 1;
    for (const QStringList& cell : wrapped) lines = std::max(lines, std::int32_t(cell.size()));
    return lines;
}

std::int32_t ReportLayout::RowLines(const QStringList& cells)
{
    return Deepest(WrapCells(cells));
}

void ReportLayout::TableRow(const QStringList& cells, bool underline)
{
    const QList<QStringList> wrapped = WrapCells(cells);
    const std::int32_t lines = Deepest(wrapped);
    KeepTogether(lines);
    const std::int32_t top = cursor_.GetY();
    cursor_.ResetTab();
    for (qsizetype i = 0; i < wrapped.size(); ++i) {
        if (i > 0) cursor_.NextTab();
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
    cursor_.NextLine(lines);
    cursor_.ResetTab();
}

std::int32_t ReportLayout::RecordsPerPage(std::int32_t page, std::int32_t firstBreak, std::int32_t laterPages)
{
    if (page <= 1) return firstBreak - 1;
    return page == 2 ? laterPages + 1 : laterPages;
}
