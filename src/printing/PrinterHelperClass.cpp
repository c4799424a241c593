/*
 * Keeps a drawing position for a report and passes its text on to the current page. Printing text
 * leaves the position alone, so the report moves on with NextLine, NextTab or SetPosition.
 */
#include "printing/PrinterHelperClass.h"

#include "base/NumberText.h"
#include "calculator/MainWindow.h"
#include "printing/PageSurface.h"
#include "printing/PrintPlatform.h"
#include "printing/PrintServices.h"

#include <stdexcept>

PageSurface& PrinterHelperClass::Page() const
{
    if (!currentGraphics) throw std::logic_error("PrinterHelperClass: no page to print on");
    return *currentGraphics;
}

void PrinterHelperClass::PrintString(const QString& text)
{
    Page().DrawString(text, currentX, currentY, currentWrap, condenseFlag);
}

std::shared_ptr<PageSurface> PrinterHelperClass::initializeWithDialog(MainWindow* window)
{
    currentWindow = window;
    currentGraphics = printing_->Printing().PrintDialog(printing_->PageSetup(), window);
    return currentGraphics;
}

void PrinterHelperClass::SetPosition(std::int32_t x, std::int32_t y)
{
    currentX = x;
    currentY = y;
}

void PrinterHelperClass::NextLine()
{
    currentY += Page().LineHeight();
}

void PrinterHelperClass::NextLine(std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) NextLine();
}

void PrinterHelperClass::NextTab()
{
    // Counted from the last stop, not from currentX, so columns stay aligned however long the text
    // was. With start 40 and amount 100, ResetTab gives 40 and two calls here give 140 and 240.
    currentTabPosition += currentTabAmount;
    currentX = currentTabPosition;
}

void PrinterHelperClass::ResetTab()
{
    currentTabPosition = currentTabStart;
    currentX = currentTabStart;
}

void PrinterHelperClass::PrintStringUnderLine(const QString& text)
{
    PrintString(text);
    const std::int32_t end = ToInt32(currentX + Page().StringWidth(text));
    Page().DrawLine(currentX, currentY + 2, end, currentY + 2);
}
