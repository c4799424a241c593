/*
 * Drives the About window through its shared access points: Instance() makes it or finds the open
 * one, Show() puts it up, and Existing() tells whether there is one. An ended window leaves
 * Existing() null, and the tests take that as the sign that a button or key closed it. The window
 * is reached directly, from the menu item and with the icon absent, and the agreement button is
 * followed on to the viewer it opens.
 */
#include "app/App.h"
#include "base/AppConstants.h"
#include "data/FamilyApplicationConstants.h"
#include "widgets/Pictures.h"
#include "widgets/Menu.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/HTMLViewerWindow.h"
#include <QTextBrowser>
#include "data/ReferenceHelperClass.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AboutWindowTest : public AppFixture {};

TEST_F(AboutWindowTest, ShowsNameVersionsIconAndNotice)
{
    AboutWindow* window = AboutWindow::Instance();
    window->Show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->windowTitle(), u"About");
    EXPECT_EQ(window->size(), QSize(470, 199));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->AppNameLabel()->text(), u"Tavrin");
    // Two checks on one label: the first ties it to the constant, the second pins the text, so a
    // new version number needs an edit here.
    EXPECT_EQ(window->AppVersionLabel()->text(), QStringLiteral("App version: ") + AppConstants::CurrentAppVersionString());
    EXPECT_EQ(window->AppVersionLabel()->text(), u"App version: 1.0.0");
    EXPECT_EQ(window->DatabaseVersionLabel()->text(),
              QStringLiteral("Database Version: ") + FamilyApplicationConstants::CurrentDatabaseVersionString());
    EXPECT_EQ(window->CopyrightLabel()->text(), FamilyApplicationConstants::GetCopyrightString());
    EXPECT_FALSE(window->LogoCanvas()->pixmap().isNull());
    EXPECT_EQ(window->LogoCanvas()->geometry(), QRect(336, 14, 114, 114));
    EXPECT_EQ(window->EULAButton()->geometry(), QRect(20, 120, 60, 20));
    EXPECT_EQ(window->CloseButton()->geometry(), QRect(390, 167, 60, 20));
    EXPECT_EQ(window->CopyrightLabel()->geometry(), QRect(20, 168, 304, 18));
    EXPECT_EQ(AboutWindow::Instance(), window) << "one instance while it is open";
}

TEST_F(AboutWindowTest, CloseAndReturnEndIt_EscapeAndTheWindowManagerDoNot)
{
    AboutWindow* first = AboutWindow::Instance();
    first->Show();
    // Both refused ways are tried before the one visibility check, which fails if either of them
    // closed the window.
    QTest::keyClick(first, Qt::Key_Escape);
    first->close();
    EXPECT_TRUE(first->isVisible());
    QTest::keyClick(first, Qt::Key_Return);
    // The window is still read after Return ended it, so ending it must not delete the object on
    // the spot.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(AboutWindow::Existing(), nullptr);

    AboutWindow* second = AboutWindow::Instance();
    EXPECT_NE(second, first) << "a fresh window";
    second->Show();
    EXPECT_EQ(second->AppNameLabel()->text(), u"Tavrin");
    QTest::mouseClick(second->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(AboutWindow::Existing(), nullptr);
}

TEST_F(AboutWindowTest, EULAClosesTheWindowAndShowsTheAgreement)
{
    InitSettings();
    app().ReferenceHelper()->CheckReferenceFiles();
    AboutWindow* window = AboutWindow::Instance();
    window->Show();
    QTest::mouseClick(window->EULAButton(), Qt::LeftButton);
    EXPECT_EQ(AboutWindow::Existing(), nullptr);
    const auto viewers = OpenWindows<HTMLViewerWindow>();
    // Stops the test here when there is no viewer, since the checks below index the list.
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->windowTitle(), u"End User License Agreement");
    EXPECT_TRUE(viewers[0]->HTMLViewerField()->toPlainText().contains(u"License"));
}

TEST_F(AboutWindowTest, TheAboutItemOpensOneWindow)
{
    ASSERT_TRUE(Menu::Instance().Route(QStringLiteral("AboutItem")));
    AboutWindow* window = AboutWindow::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Choosing the item again while the window is up must succeed and leave the same window, not
    // add another.
    ASSERT_TRUE(Menu::Instance().Route(QStringLiteral("AboutItem")));
    EXPECT_EQ(AboutWindow::Existing(), window);
}

TEST_F(AboutWindowTest, WithoutTheIconTheWindowStillOpens)
{
    // The resource folder is static and outlives the test, so its old value is kept and put back
    // at the end.
    const QString before = Pictures::ResourceFolder();
    QTemporaryDir empty;
    Pictures::SetResourceFolder(empty.path());
    ASSERT_TRUE(Tavrin_Icon_114px().isNull());
    AboutWindow* window = AboutWindow::Instance();
    window->Show();
    EXPECT_TRUE(window->LogoCanvas()->pixmap().isNull());
    EXPECT_EQ(window->AppNameLabel()->text(), u"Tavrin");
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    Pictures::SetResourceFolder(before);
}

}  // namespace
