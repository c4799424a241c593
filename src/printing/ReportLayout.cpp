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

void ReportLayout::SectionHeading(const QString& title)
{
    cursor_.NextLine(LinesBeforeHeading);
    Page().SetTextSize(Page().TextSize() * HeadingSizeFactor);
    cursor_.PrintString(title);
    Page().SetTextSize(Page().TextSize() / HeadingSizeFactor);
    cursor_.NextLine(LinesAfterHeading);
}

void ReportLayout::LabelledLine(const QString& label, const QString& value)
{
    cursor_.PrintString(label + value);
    cursor_.NextLine();
}

void ReportLayout::BlankLine()
{
    cursor_.NextLine();
}

void ReportLayout::PageBreak()
{
    Page().NextPage();
    cursor_.SetPosition(Margin, Margin);
}

bool ReportLayout::StartsPage(std::int32_t record, std::int32_t firstBreak, std::int32_t laterPages)
{
    if (record == firstBreak) return true;
    return record > firstBreak + 1 && laterPages > 0 && record % laterPages == 0;
}
