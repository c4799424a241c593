#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class MainWindow;
class PageSurface;
class PrintServices;

// The print cursor of one report: opens the print dialog, keeps the page it
// returned and a position, wrap width and tab stops, so that a report writes
// line by line and column by column. Pictures, text size, style and page
// breaks the report sets on the page itself.
class PrinterHelperClass {
public:
    // The print dialog and the shared page setup come from the printing.
    explicit PrinterHelperClass(PrintServices& printing) : printing_(&printing) {}

    std::int32_t currentX = 0;
    // The baseline of the next text.
    std::int32_t currentY = 0;
    QPointer<MainWindow> currentWindow;
    bool condenseFlag = false;
    std::shared_ptr<PageSurface> currentGraphics;
    std::int32_t currentTabAmount = 0;
    std::int32_t currentTabPosition = 0;
    std::int32_t currentTabStart = 0;
    // 0: no wrapping.
    std::int32_t currentWrap = 0;

    void PrintString(const QString& text);
    // Null when the user cancelled the dialog.
    std::shared_ptr<PageSurface> initializeWithDialog(MainWindow* window);
    void SetWrap(std::int32_t wrap) { currentWrap = wrap; }
    void SetCondense(bool condense) { condenseFlag = condense; }
    void SetPosition(std::int32_t x, std::int32_t y);
    // One line of the current font and size, measured now.
    void NextLine();
    // Nothing for a count of 0 or less.
    void NextLine(std::int32_t count);
    void SetTabStart(std::int32_t start) { currentTabStart = start; }
    void NextTab();
    void SetTabAmount(std::int32_t amount) { currentTabAmount = amount; }
    void ResetTab();
    // Moves the stop, not the cursor.
    void SetTabPosition(std::int32_t position) { currentTabPosition = position; }
    std::int32_t GetX() const { return currentX; }
    std::int32_t GetY() const { return currentY; }
    // The line lies 2 pixels below the baseline, as long as the whole text.
    void PrintStringUnderLine(const QString& text);
    void SetX(std::int32_t x) { currentX = x; }
    void SetY(std::int32_t y) { currentY = y; }

private:
    // Drawing without a page is a programming fault.
    PageSurface& Page() const;

    // Never null; a pointer so that a report can copy its cursor.
    PrintServices* printing_;
};
