#include "widgets/FittingPopupMenu.h"
#include "widgets/NameElision.h"
#include "support/ShownByTheRule.h"

#include "widgets/LegibleFont.h"
#include "widgets/TextWidthCache.h"
#include "dialogs/DialogWindow.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QListView>
#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int DesignSize = 10;

const QString Medium = QStringLiteral("Bupivacaine 0.75% spinal");
const QString Long = QStringLiteral("Bupivacaine hydrochloride, preservative-free solution for intrathecal infusion");

// A popup as the main window makes a drug popup: 120 by 18 pixels, its rows
// designed at 10 pixels.
std::unique_ptr<FittingPopupMenu> DrugPopup(const QStringList& rows)
{
    auto popup = std::make_unique<FittingPopupMenu>();
    popup->setFont(DialogWindow::DesignFont(DesignSize));
    popup->setGeometry(0, 0, 120, 18);
    for (const QString& row : rows) popup->AddRow(row);
    popup->SetListIndex(0);
    return popup;
}

// The columns a row's text is drawn over: from the first to the last that
// stand out from the row's background (its most frequent colour).
int InkWidth(const QImage& image, const QRect& row)
{
    QHash<QRgb, int> colours;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) ++colours[image.pixel(x, y)];
    QRgb background = 0;
    for (auto colour = colours.cbegin(); colour != colours.cend(); ++colour)
        if (colour.value() > colours.value(background)) background = colour.key();
    int left = row.right() + 1, right = -1;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) < 80) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right < left ? 0 : right - left + 1;
}

// What the open list draws of each row spans the row's text at the design
// size: not smaller, not cut, not shortened.
void ExpectRowsDrawnWholeAtTheDesignSize(const FittingPopupMenu& popup)
{
    QAbstractItemView* list = popup.view();
    const QImage drawn = list->viewport()->grab().toImage();
    ASSERT_EQ(drawn.size(), list->viewport()->size()) << "one image pixel a widget pixel";
    for (int row = 0; row < popup.count(); ++row) {
        const QString text = popup.itemText(row);
        const QRect rect = list->visualRect(popup.model()->index(row, 0)).intersected(drawn.rect());
        const double advance = QFontMetricsF(popup.DesignFont()).horizontalAdvance(text);
        const int ink = InkWidth(drawn, rect);
        EXPECT_GE(ink, advance - 4) << text.toStdString() << " in a row " << rect.width() << " px wide";
        EXPECT_LE(ink, advance + 1) << text.toStdString();
    }
}

// The closed popup fits the one row it shows, whatever the other rows are:
// as designed where it fits, at the largest smaller size that shows it whole
// where that is legible, else its start and its end at the smallest legible
// size, the whole row in the tooltip.
TEST(FittingPopupMenu, TheClosedPopupFitsTheRowItShows)
{
    const auto popup = DrugPopup({QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), Medium, Long});
    const QFont design = popup->DesignFont();
    ASSERT_EQ(LegibleFont::PixelSize(design), DesignSize);
    ASSERT_FALSE(popup->Fits(Medium, design));
    ASSERT_TRUE(popup->Fits(Medium, LegibleFont::AtPixelSize(design, LegibleFont::SmallestPixelSize)));
    ASSERT_FALSE(popup->Fits(Long, LegibleFont::AtPixelSize(design, LegibleFont::SmallestPixelSize)));

    enum class Shown { AsDesigned, Smaller, Cut };
    const struct {
        int row;
        Shown shown;
    } cases[] = {{0, Shown::AsDesigned}, {1, Shown::AsDesigned}, {2, Shown::Smaller}, {3, Shown::Cut},
                 {1, Shown::AsDesigned}, {2, Shown::Smaller},    {3, Shown::Cut},     {0, Shown::AsDesigned}};
    for (const auto& c : cases) {
        popup->SetListIndex(c.row);
        const QString text = popup->Text();
        const QString shown = popup->DisplayedText();
        const int size = popup->font().pixelSize();
        SCOPED_TRACE(text.toStdString() + " at " + std::to_string(size) + " px");
        EXPECT_GE(size, LegibleFont::SmallestPixelSize);
        EXPECT_TRUE(popup->Fits(shown, popup->font()));
        popup->showPopup();
        EXPECT_EQ(QFontInfo(popup->view()->font()).pixelSize(), DesignSize) << "the open list as designed";
        popup->hidePopup();
        switch (c.shown) {
        case Shown::AsDesigned:
            EXPECT_EQ(size, DesignSize);
            EXPECT_EQ(shown, text);
            EXPECT_EQ(popup->toolTip(), QString());
            break;
        case Shown::Smaller:
            EXPECT_LT(size, DesignSize);
            EXPECT_FALSE(popup->Fits(text, LegibleFont::AtPixelSize(design, size + 1))) << "the largest that fits";
            EXPECT_EQ(shown, text);
            EXPECT_EQ(popup->toolTip(), QString());
            break;
        case Shown::Cut: {
            // What the smallest legible type shows of it, in the largest
            // type that holds that much.
            ExpectShownByTheRule(text, shown);
            EXPECT_EQ(shown, NameElision::Shown(text, [&](const QString& part) {
                          return popup->Fits(part, LegibleFont::AtPixelSize(design, LegibleFont::SmallestPixelSize));
                      }));
            if (size < DesignSize) {
                EXPECT_FALSE(popup->Fits(shown, LegibleFont::AtPixelSize(design, size + 1)));
            }
            EXPECT_EQ(popup->toolTip(), text);
            break;
        }
        }
    }
}

// The open list shows every row whole at the design size, as wide as its
// widest row, whatever size the closed popup draws at; a row wider than the
// screen makes it as wide as the screen, and no wider. So in a style that
// widens the list by itself and in one that keeps it as wide as the popup.
TEST(FittingPopupMenu, TheOpenListShowsEveryRowWholeAtTheDesignSizeWithinTheScreen)
{
    for (const char* styleName : {"Fusion", "Windows"}) {
        SCOPED_TRACE(styleName);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(styleName)));
        ASSERT_NE(style, nullptr);
        const auto popup = DrugPopup({QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), Medium, Long});
        popup->setStyle(style.get());
        popup->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        const QRect screen = popup->screen()->availableGeometry();
        QAbstractItemView* list = popup->view();
        for (const int chosen : {1, 2, 3}) {
            popup->SetListIndex(chosen);
            SCOPED_TRACE(popup->Text().toStdString());
            popup->showPopup();
            ASSERT_TRUE(list->isVisible());
            EXPECT_EQ(QFontInfo(list->font()).pixelSize(), DesignSize);
            ExpectRowsDrawnWholeAtTheDesignSize(*popup);
            EXPECT_GT(list->window()->width(), popup->width()) << "as wide as the long row";
            EXPECT_TRUE(screen.contains(list->window()->geometry()));
            popup->hidePopup();
        }

        const QString widest = QString(8, u' ').prepend(Long).repeated(4) + QStringLiteral("10 mg/ml");
        popup->AddRow(widest);
        popup->showPopup();
        EXPECT_EQ(list->window()->width(), screen.width());
        EXPECT_TRUE(screen.contains(list->window()->geometry()));
        // The row wider than the screen shows its start and its end, drawn
        // as the list draws a row: the text shown, whole; the row whole in
        // its tooltip.
        const int row = popup->count() - 1;
        const QRect rect = list->visualRect(popup->model()->index(row, 0)).intersected(list->viewport()->rect());
        const QString shown = popup->ListRowText(row, rect.width());
        SCOPED_TRACE(shown.toStdString());
        ASSERT_TRUE(shown.contains(QStringLiteral(" \u2026 ")));
        EXPECT_TRUE(widest.startsWith(shown.left(shown.indexOf(u'\u2026') - 1)));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("10 mg/ml")));
        const double advance = QFontMetricsF(popup->DesignFont()).horizontalAdvance(shown);
        const int ink = InkWidth(list->viewport()->grab().toImage(), rect);
        EXPECT_GE(ink, advance - 4);
        EXPECT_LE(ink, advance + 1);
        for (int other = 0; other < row; ++other) EXPECT_EQ(popup->ListRowText(other, rect.width()), popup->itemText(other));
        QHelpEvent help(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), widest);
        popup->hidePopup();
    }
}

// A window of popups starts without their open lists: each is made when its
// popup first opens, drawn as designed whatever font the popup was given
// before. A size the toolkit was asked for follows a later font all the same.
TEST(FittingPopupMenu, TheOpenListIsMadeWhenThePopupFirstOpens)
{
    const auto popup = DrugPopup({QStringLiteral("<Select Drug>"), QStringLiteral("Morphine"), Medium, Long});
    popup->setFont(DialogWindow::DesignFont(DesignSize + 2));
    popup->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
    popup->SetListIndex(2);
    EXPECT_EQ(popup->findChild<QAbstractItemView*>(), nullptr) << "shown closed, with no list";

    popup->showPopup();
    QAbstractItemView* list = popup->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(QFontInfo(list->font()).pixelSize(), DesignSize + 2);
    const auto* rows = qobject_cast<QListView*>(list);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->uniformItemSizes());
    ExpectRowsDrawnWholeAtTheDesignSize(*popup);
    popup->hidePopup();

    const auto sized = DrugPopup({QStringLiteral("<Select Drug>"), QStringLiteral("Morphine")});
    const QSize before = sized->sizeHint();
    sized->setFont(DialogWindow::DesignFont(DesignSize + 4));
    EXPECT_GT(sized->sizeHint().width(), before.width());
}

// Filling measures no row but the one shown; the eight popups of one design
// font that list the same names measure each name once between them.
TEST(FittingPopupMenu, PopupsOfOneDesignFontMeasureEachNameOnceBetweenThem)
{
    QStringList names;
    for (int i = 0; i < 300; ++i) names << QStringLiteral("Drug %1 of all").arg(i);
    const std::shared_ptr<TextWidthCache> widths = TextWidthCache::Shared(DialogWindow::DesignFont(DesignSize));
    widths->Width(QString(), DesignSize);  // what a popup shows with no row chosen
    const qint64 before = widths->Measured();

    std::vector<std::unique_ptr<FittingPopupMenu>> popups;
    for (int i = 0; i < 8; ++i) popups.push_back(DrugPopup(names));
    EXPECT_EQ(widths->Measured() - before, 1) << "the first name, which each popup shows";

    for (const auto& popup : popups) {
        popup->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        popup->showPopup();
        EXPECT_TRUE(popup->view()->isVisible());
        popup->hidePopup();
        popup->hide();
    }
    EXPECT_EQ(widths->Measured() - before, names.size());
}

}  // namespace
