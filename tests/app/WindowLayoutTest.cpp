#include "app/App.h"
#include "server/SendUserMessageWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "support/DatabaseFixture.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <functional>

namespace {

class WindowLayoutTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }
    static void ExpectWhole(const QWidget& window)
    {
        const QString title = window.windowTitle() + QStringLiteral(":\n");
        const QStringList cut = LayoutCheck::CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << (title + cut.join(u'\n')).toStdString();
        const QStringList overlaps = LayoutCheck::OverlappingSiblings(window);
        EXPECT_TRUE(overlaps.isEmpty()) << (title + overlaps.join(u'\n')).toStdString();
    }
};

TEST_F(WindowLayoutTest, TheFeedbackFormsShowEveryCaptionAndRowWhole)
{
    for (const char* mode : {"Feature Request", "Problem Report", "Comment"}) {
        SendUserMessageWindow* form = SendUserMessageWindow::Open(QString::fromLatin1(mode));
        ASSERT_NE(form, nullptr) << mode;
        ExpectWhole(*form);
        form->close();
    }
}

TEST_F(WindowLayoutTest, TheSQLUtilityShowsEveryCaptionWhole)
{
    app().FileDebugOpenSQLUtilityWindow();
    const QList<SQLToolstWindow*> windows = OpenWindows<SQLToolstWindow>();
    ASSERT_EQ(windows.size(), 1);
    ExpectWhole(*windows.first());
}

}  // namespace
