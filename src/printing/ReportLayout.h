#pragma once

#include "printing/PrinterHelperClass.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class MainWindow;
class PageSurface;
class PrintServices;

// The frame the printed reports share: the header with the two pictures and
// the date, double-size section headings, labelled value lines, tables and
// page breaks. Positions are pixels of the page. Text wraps between the
// side margins, and a block that would reach into the bottom margin starts
// a new page: nothing runs off the paper or over another text. Every page
// carries "Page N of M" at its top right; a page after the first starts
// with a line naming the report and its print date, so a loose page can be
// put back.
class ReportLayout {
public:
    static constexpr double BaseTextSize = 9;
    static constexpr std::int32_t Margin = 30;
    static constexpr double TabDivisor = 4.5;
    static constexpr std::int32_t PictureGap = 20;
    static constexpr std::int32_t LinesBeforeDate = 2;
    static constexpr std::int32_t LinesBeforeHeading = 4;
    static constexpr std::int32_t LinesAfterHeading = 2;
    static constexpr double HeadingSizeFactor = 2;
    // The least a table's text is shrunk to so that its figures fit whole.
    static constexpr double SmallestTableTextSize = 6;
    // The running head's line and a blank one.
    static constexpr std::int32_t LinesAfterRunningHead = 2;

    // Opens the print dialog; null when the user cancelled it.
    static std::unique_ptr<ReportLayout> Start(PrintServices& printing, MainWindow& window);

    // Lays the content out on a measuring page until its page count stands,
    // then draws it on paper with that count: the content must draw the same
    // every time it runs. The title names the report in the running head.
    void Print(const QString& title, const std::function<void(ReportLayout&)>& content);

    PrinterHelperClass& Cursor() { return cursor_; }
    PageSurface& Page() { return *page_; }

    void FrameSettings();
    // On the first page only; ends with the date and time line.
    void Header();
    // Kept on one page with the given number of lines that follow it.
    void SectionHeading(const QString& title, std::int32_t keepWith = 1);
    // The label ends in ": ", so the value follows it directly.
    void LabelledLine(const QString& label, const QString& value);
    // Labels and their values, one after the other.
    using Labelled = QList<std::pair<QString, QString>>;
    // The lines kept together on one page: a record is never split.
    void LabelledLines(const Labelled& lines);
    void BlankLine();
    void PageBreak();

    // The text wrapped between the side margins, on one page where it fits
    // on one, else going on over the next; the cursor stays on the baseline
    // of its last line.
    void WrappedText(const QString& text);
    // Lines the text takes between the side margins.
    std::int32_t LinesOf(const QString& text);
    std::int32_t LinesOf(const Labelled& lines);
    // Lines a table row takes: its deepest cell, each wrapped within its column.
    std::int32_t RowLines(const QStringList& cells);
    // A table under its section heading: the column titles bold and
    // underlined, a blank line, the rows, and one blank line below the last
    // row the closing text in italics. The heading and the titles never end
    // a page without a row below them, a page the rows continue on starts
    // with the titles again, and the closing text stays with the last row.
    void Table(const QString& heading, const QStringList& titles, const QList<QStringList>& rows,
               const QString& closing);
    // A new page when that many lines of the current size would reach into
    // the bottom margin, unless the cursor stands at the top of a page already.
    void KeepTogether(std::int32_t lines);

    // The pages begun so far, from 1.
    std::int32_t PageCount() const { return pages_; }
    // Whether that many lines of the current size fit between the cursor and
    // the bottom margin.
    bool Fits(std::int32_t lines);

    // The records a page of the library reports holds at most, by its
    // number (from 1): the pages of a running count that breaks before the
    // record numbered firstBreak and then before every multiple of
    // laterPages but the one right after the first break.
    static std::int32_t RecordsPerPage(std::int32_t page, std::int32_t firstBreak, std::int32_t laterPages);

private:
    explicit ReportLayout(PrinterHelperClass cursor);

    // One run of the content on the surface, counting its pages.
    void Run(const std::shared_ptr<PageSurface>& surface, std::int32_t total,
             const std::function<void(ReportLayout&)>& content);
    // From the cursor's baseline to the foot of the last of that many lines
    // of the current size.
    std::int32_t Extent(std::int32_t lines);
    bool FitsExtent(std::int32_t extent);
    bool AtPageTop() const { return cursor_.GetY() <= pageTop_; }
    // The heading with a block below it that reaches that far below its first line.
    void SectionHeadingKeeping(const QString& title, std::int32_t extent);
    // The text wrapped within that width, taking that many lines of the
    // current size; the cursor stays on the baseline of its last line.
    void PrintWrapped(const QString& text, std::int32_t width, std::int32_t lines);
    void TableTitles(const QStringList& titles);
    // One line of columns at the tab stops, each cell wrapped within its
    // column; the cursor goes to the line below the row's deepest cell, back
    // at the first column.
    void DrawRow(const QStringList& cells, bool underline);
    QString PageMark() const;
    // "Page N of M" on the page's first line, against the right margin.
    void DrawPageMark();
    void RunningHead();

    std::int32_t TextWidth();
    // The width a cell of the column is wrapped within.
    std::int32_t ColumnRoom(qsizetype column);
    QList<QStringList> WrapCells(const QStringList& cells);
    // Sets the tab stops so that the columns stand within the line, and
    // gives the text size at which every figure of the rows (all but their
    // first cell) fits its column whole; the current size where it does.
    double FitTable(qsizetype columns, const QList<QStringList>& rows);
    static std::int32_t Deepest(const QList<QStringList>& wrapped);

    // As the print dialog left it; each run starts from it.
    const PrinterHelperClass start_;
    PrinterHelperClass cursor_;
    std::int32_t pages_ = 1;
    std::int32_t total_ = 1;
    // Where the first block of the current page stands.
    std::int32_t pageTop_ = Margin;
    QString title_;
    // One date on every page, taken when the job starts.
    const QString printed_;
    // Held as long as the cursor's: the job ends with the report.
    const std::shared_ptr<PageSurface> paper_;
    // The surface of the current run: the paper, or one that measures.
    std::shared_ptr<PageSurface> page_;
};
