#pragma once

#include "printing/PrinterHelperClass.h"

#include <QString>
#include <memory>

class MainWindow;
class PageSurface;

// The frame the printed reports share: the header with the two pictures and
// the date, double-size section headings, labelled value lines and the page
// breaks of the library reports. Positions are pixels of the page.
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

    // Opens the print dialog; null when the user cancelled it.
    static std::unique_ptr<ReportLayout> Start(MainWindow& window);

    PrinterHelperClass& Cursor() { return cursor_; }
    PageSurface& Page() { return *page_; }

    void FrameSettings();
    // On the first page only; ends with the date and time line.
    void Header();
    void SectionHeading(const QString& title);
    // The label ends in ": ", so the value follows it directly.
    void LabelledLine(const QString& label, const QString& value);
    void BlankLine();
    void PageBreak();

    // Whether the record of that running number (from 1) starts a page: the
    // first break, then every multiple of the later page count but the one
    // right after the first break.
    static bool StartsPage(std::int32_t record, std::int32_t firstBreak, std::int32_t laterPages);

private:
    explicit ReportLayout(PrinterHelperClass cursor);

    PrinterHelperClass cursor_;
    // Held as long as the cursor's: the job ends with the report.
    std::shared_ptr<PageSurface> page_;
};
