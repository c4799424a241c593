/*
 * Checks the resizable, non-modal window that app().ShowLargeMessage opens for long texts. Tests
 * open it through the application and then look it up among the open windows with OnlyWindow or
 * Windows. From there they press the real buttons or resize the window and read back font sizes
 * and geometry. OnlyWindow expects exactly one such window, so a test that opens several in turn
 * has to delete each before the next.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "widgets/Menu.h"
#include "dialogs/LargeMessageWindow.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class LargeMessageWindowTest : public AppFixture {
protected:
    static QList<LargeMessageWindow*> Windows() { return OpenWindows<LargeMessageWindow>(); }
    // value(0) gives null for an empty list, where [0] would be out of range, so callers check the
    // result with ASSERT_NE before using it.
    static LargeMessageWindow* OnlyWindow()
    {
        const QList<LargeMessageWindow*> windows = Windows();
        EXPECT_EQ(windows.size(), 1);
        return windows.value(0);
    }
};

TEST_F(LargeMessageWindowTest, ShowsTheTextsInADesignSizedWindowWithoutWaiting)
{
    app().ShowLargeMessage(QStringLiteral("System Report"), QStringLiteral("What was sent"),
                           QStringLiteral("OS: Linux\nCPU: test"));
    LargeMessageWindow* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"System Report");
    EXPECT_EQ(window->InformationField()->toPlainText(), u"What was sent");
    EXPECT_EQ(window->MessageField()->toPlainText(), u"OS: Linux\nCPU: test");
    EXPECT_EQ(window->size(), QSize(520, 334));
    EXPECT_EQ(window->minimumSize(), QSize(520, 334));
    EXPECT_TRUE(window->InformationField()->isReadOnly());
    EXPECT_FALSE(window->MessageField()->isReadOnly());
    EXPECT_EQ(window->InformationField()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window->MessageField()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->MessageField()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->MessageField()->geometry(), QRect(20, 52, 480, 240));
    EXPECT_EQ(window->InformationField()->geometry(), QRect(20, 8, 480, 32));
    EXPECT_EQ(window->PushButton1()->text(), u"Smaller");
    EXPECT_EQ(window->PushButton2()->text(), u"Bigger");
    EXPECT_EQ(window->FontSizeField()->text(), u"9");
    EXPECT_EQ(window->Label1()->text(), AppConstants::GetShortDateTimeString()) << "the time it was opened";
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "not modal";
}

TEST_F(LargeMessageWindowTest, AGivenWidthOrHeightChangesOnlyThatSide)
{
    struct Case {
        int Width, Height;
        QSize Expected;
    };
    // Zero stands for the design value on that side, so {0, 600} opens at 520 by 600. A size below
    // the minimum is raised to it: 100 by 100 becomes 520 by 334.
    const Case cases[] = {{0, 0, {520, 334}}, {0, 600, {520, 600}}, {700, 0, {700, 334}}, {700, 500, {700, 500}},
                          {100, 100, {520, 334}}};
    for (const Case& c : cases) {
        app().ShowLargeMessage(QStringLiteral("t"), QString(), QString(), c.Width, c.Height);
        LargeMessageWindow* window = OnlyWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), c.Expected) << c.Width << "x" << c.Height;
        EXPECT_EQ(window->minimumSize(), QSize(520, 334));
        // Without this, OnlyWindow would count two windows on the next pass.
        delete window;
    }
}

TEST_F(LargeMessageWindowTest, SmallerAndBiggerStepTheMessageTextOnly)
{
    app().ShowLargeMessage(QString(), QString(), QStringLiteral("text"));
    LargeMessageWindow* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    auto size = [&] { return window->MessageField()->font().pointSize(); };
    for (int i = 0; i < 3; ++i) QTest::mouseClick(window->PushButton2(), Qt::LeftButton);
    EXPECT_EQ(size(), 12);
    EXPECT_EQ(window->FontSizeField()->text(), u"12");
    EXPECT_EQ(window->InformationField()->font().pointSize(), 9);

    // A typed size changes nothing until the next step replaces it.
    window->FontSizeField()->setText(QStringLiteral("40"));
    EXPECT_EQ(size(), 12);
    // The step counts from the font in use, not from the typed text: 12 - 1 = 11, where 40 would
    // have given 39.
    QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
    EXPECT_EQ(window->FontSizeField()->text(), u"11");

    // From 11, ten clicks reach 1 and the other ten have to leave it there.
    for (int i = 0; i < 20; ++i) QTest::mouseClick(window->PushButton1(), Qt::LeftButton);
    EXPECT_EQ(size(), 1) << "never below 1";
    EXPECT_EQ(window->FontSizeField()->text(), u"1");
}

TEST_F(LargeMessageWindowTest, CloseWindowClosesOnlyTheWindowItBelongsTo)
{
    app().ShowLargeMessage(QStringLiteral("one"), QString(), QString());
    app().ShowLargeMessage(QStringLiteral("two"), QString(), QString());
    QList<LargeMessageWindow*> windows = Windows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows[0]->actions().contains(FileCloseWindow()));
    EXPECT_TRUE(Menu::Instance().HasWindowHandler(windows[0], QStringLiteral("FileCloseWindow")));
    // The surviving title is read before the close, so the list fetched afterwards can be checked
    // without relying on the old one.
    const QString remaining = windows[1]->windowTitle();
    EXPECT_TRUE(windows[0]->FileCloseWindow_Action());
    QApplication::processEvents();
    windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), remaining);
}

TEST_F(LargeMessageWindowTest, EnlargingGrowsTheTextsAndKeepsTheButtonsAtTheBottomLeft)
{
    app().ShowLargeMessage(QString(), QString(), QString());
    LargeMessageWindow* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    window->resize(620, 434);
    // The 100 pixels added each way go to the message field, 480 + 100 by 240 + 100, while the
    // information field grows in width only. The buttons sit 30 above the bottom edge, 434 - 30 =
    // 404, and Label1 fills the rest of their row, ending at 274 + 326 = 600, 20 short of the
    // right edge.
    EXPECT_EQ(window->MessageField()->geometry(), QRect(20, 52, 580, 340));
    EXPECT_EQ(window->InformationField()->geometry(), QRect(20, 8, 580, 32));
    EXPECT_EQ(window->PushButton1()->geometry(), QRect(20, 404, 69, 20));
    EXPECT_EQ(window->PushButton2()->geometry(), QRect(101, 404, 69, 20));
    EXPECT_EQ(window->FontSizeField()->geometry(), QRect(182, 404, 80, 22));
    EXPECT_EQ(window->Label1()->geometry(), QRect(274, 405, 326, 20));
    // Qt holds resize() to the minimum size, so 300 by 200 ends as 520 by 334.
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(520, 334)) << "never smaller than at the opening";
}

}  // namespace
