/*
 * Drives the HTML viewer window through its own calls and real button clicks, checking what it
 * displays, how it lays itself out and how it goes away. Tests make windows with
 * WindowRegistry<HTMLViewerWindow>::New(), fill them with ShowHTML from a file or from a string
 * plus base folder, then read the child widgets back. Files live in a temporary folder owned by
 * the fixture. Where a modal dialog will appear, its answer has to be queued on the responder
 * before the action that opens it.
 */
#include "app/App.h"
#include "widgets/Menu.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/WindowRegistry.h"
#include "server/EULAWindow.h"
#include "support/AppFixture.h"
#include "support/NotOrdinaryFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

class HTMLViewerWindowTest : public AppFixture {
protected:
    QTemporaryDir dir;
    // The QFile closes when it goes out of scope on return, which flushes the bytes, so a caller
    // can hand the path to a window straight away. A failed open is reported with EXPECT_TRUE
    // because gtest's ASSERT macros need a function returning void.
    QString WriteFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static QList<HTMLViewerWindow*> Windows() { return OpenWindows<HTMLViewerWindow>(); }
};

TEST_F(HTMLViewerWindowTest, ShowsTheGivenFileUnderItsTitle)
{
    const QString path = WriteFile(QStringLiteral("EULA.html"),
                                   "<html><body><h1>Agreement</h1><p>Use at your own judgement.</p></body></html>");
    auto* window = WindowRegistry<HTMLViewerWindow>::New();
    EXPECT_EQ(window->windowTitle(), QString());
    window->ShowHTML(QFileInfo(path), QStringLiteral("End User License Agreement"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"End User License Agreement");
    EXPECT_TRUE(window->HTMLViewerField()->toPlainText().contains(u"Use at your own judgement."));
    EXPECT_EQ(window->size(), QSize(674, 469));
    EXPECT_EQ(window->minimumSize(), QSize(360, 95));
    // The field keeps 20 pixels free at either side and 53 below it: 674 - 40 = 634 wide, 469 - 14
    // - 53 = 402 high. The buttons start 41 above the bottom edge, 469 - 41 = 428.
    EXPECT_EQ(window->HTMLViewerField()->geometry(), QRect(20, 14, 634, 402));
    EXPECT_EQ(window->PrintButton()->geometry(), QRect(20, 428, 60, 20));
    EXPECT_EQ(window->CloseButton1()->geometry(), QRect(594, 428, 60, 20));
    EXPECT_EQ(window->PrintButton()->text(), u"Print");
    EXPECT_EQ(window->CloseButton1()->text(), u"Close");
    EXPECT_FALSE(window->PrintButton()->isDefault());
    EXPECT_FALSE(window->CloseButton1()->isDefault());
}

TEST_F(HTMLViewerWindowTest, SourceResolvesAgainstItsBaseFolder)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("logo.png"))));
    auto* window = WindowRegistry<HTMLViewerWindow>::New();
    window->ShowHTML(QStringLiteral("<p>Text <img src=\"logo.png\"></p>"), QStringLiteral("Source"), QDir(dir.path()));
    EXPECT_EQ(window->windowTitle(), u"Source");
    EXPECT_TRUE(window->HTMLViewerField()->toPlainText().contains(u"Text"));
    EXPECT_TRUE(window->HTMLViewerField()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png"))).isValid());
}

// A named pipe where a picture of the document should be neither holds the
// document viewer nor the agreement window: each shows the document at once,
// the picture as missing, and answers its buttons.
TEST_F(HTMLViewerWindowTest, APipeNamedByAPictureHoldsNeitherWindow)
{
    const NotOrdinaryAt pipe(NotOrdinaryAt::Kind::NamedPipe, dir.filePath(QStringLiteral("logo.png")));
    // Opening a pipe for reading normally blocks until something opens the other end, so a window
    // that tried would hang the test; the releaser's count, read at the end, has to stay at zero.
    const PipeReleaser releaser(pipe.Pipes());
    // The same pipe is named twice, relative to the base folder and by its path, so both spellings
    // are covered. The path is escaped because it lands inside an HTML attribute.
    const QString html = QStringLiteral("<h1>Agreement</h1><img src=\"logo.png\"><img src=\"%1\"><p>Use with care.</p>")
                             .arg(pipe.Path().toHtmlEscaped());
    // Rendering the browser with grab() makes the document ask for its pictures, so the resources
    // and the refusal count are read after it. Two img tags name the pipe, hence at least two
    // refusals.
    auto missingBoth = [&](DocumentBrowser& browser) {
        (void)browser.grab();
        for (const QString& name : {QStringLiteral("logo.png"), pipe.Path()}) {
            const QPixmap shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QPixmap>();
            EXPECT_EQ(shown.toImage(), DocumentBrowser::MissingPicture().toImage()) << name.toStdString();
        }
        EXPECT_TRUE(browser.toPlainText().contains(u"Use with care."));
        EXPECT_GE(browser.Refused(), 2);
    };

    auto* viewer = WindowRegistry<HTMLViewerWindow>::New();
    viewer->ShowHTML(html, QStringLiteral("End User License Agreement"), QDir(dir.path()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    missingBoth(*viewer->HTMLViewerField());
    // QPointer turns null when its object is destroyed, which tells a deleted window from one
    // merely hidden.
    QPointer<HTMLViewerWindow> watch(viewer);
    QTest::mouseClick(viewer->CloseButton1(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull()) << "the viewer answers its Close";

    bool shown = false;
    // Queued before ShowEULA, which returns once this step has pressed the button. The cast is
    // unchecked and relies on the agreement being the next dialog to open.
    responder->Then([&](QDialog& window) {
        auto& agreement = static_cast<EULAWindow&>(window);
        shown = true;
        missingBoth(*agreement.EULAHTMLViewer());
        ScriptedDialogResponder::Press(window, QStringLiteral("NotAcceptButton"));
    });
    EULAWindow::Instance()->ShowEULA(QStringLiteral("Read it"), html, dir.path());
    EXPECT_TRUE(shown);
    EXPECT_EQ(EULAWindow::Instance()->mode, 0) << "Not Accept answered";
    EULAWindow::Instance()->CloseWindow();
    EXPECT_EQ(releaser.Released(), 0) << "never waited on";
    EXPECT_TRUE(pipe.LeftAsItWas());
}

TEST_F(HTMLViewerWindowTest, AMissingFileStillGivesAWorkingWindow)
{
    auto* window = WindowRegistry<HTMLViewerWindow>::New();
    window->ShowHTML(QFileInfo(dir.filePath(QStringLiteral("missing.html"))), QStringLiteral("End User License Agreement"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"End User License Agreement");
    QPointer<HTMLViewerWindow> watch(window);
    QTest::mouseClick(window->CloseButton1(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull()) << "closing releases the window";
}

TEST_F(HTMLViewerWindowTest, CloseWindowClosesOnlyThatWindowAndCountsAsHandled)
{
    const QString path = WriteFile(QStringLiteral("EULA.html"), "<p>x</p>");
    for (int i = 0; i < 2; ++i) (WindowRegistry<HTMLViewerWindow>::New())->ShowHTML(QFileInfo(path), QStringLiteral("End User License Agreement"));
    QList<HTMLViewerWindow*> windows = Windows();
    ASSERT_EQ(windows.size(), 2);
    // The window carries the menu's Close Window item, so its shortcut works there.
    EXPECT_TRUE(windows[0]->actions().contains(FileCloseWindow()));
    EXPECT_TRUE(Menu::Instance().HasWindowHandler(windows[0], QStringLiteral("FileCloseWindow")));
    QPointer<HTMLViewerWindow> closing(windows[0]);
    EXPECT_TRUE(windows[0]->FileCloseWindow_Action());
    QApplication::processEvents();
    EXPECT_TRUE(closing.isNull());
    // The old list still holds a pointer to the destroyed window, so the remaining one is fetched
    // afresh.
    ASSERT_EQ(Windows().size(), 1);

    // Ctrl+W in front of the window runs the same handler.
    QPointer<HTMLViewerWindow> last(Windows()[0]);
    last->activateWindow();
    // Qt's window shortcuts fire only in the active window, so activation is awaited before Ctrl+W
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(last.data()));
    QTest::keyClick(last.data(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(last.isNull());
}

TEST_F(HTMLViewerWindowTest, AtTheMinimumSizeTheButtonsStayWholeAndApart)
{
    auto* window = WindowRegistry<HTMLViewerWindow>::New();
    window->ShowHTML(QStringLiteral("<p>x</p>"), QStringLiteral("t"), QDir(dir.path()));
    window->resize(360, 95);
    // The same margins at 360 by 95: 360 - 40 = 320 wide, 95 - 14 - 53 = 28 high, buttons at 95 -
    // 41 = 54, which leaves 12 pixels between field and buttons.
    EXPECT_EQ(window->HTMLViewerField()->geometry(), QRect(20, 14, 320, 28));
    EXPECT_EQ(window->PrintButton()->geometry(), QRect(20, 54, 60, 20));
    EXPECT_EQ(window->CloseButton1()->geometry(), QRect(280, 54, 60, 20));
}

TEST_F(HTMLViewerWindowTest, PrintAsksThePrintDialogFirst)
{
    auto* window = WindowRegistry<HTMLViewerWindow>::New();
    window->ShowHTML(QStringLiteral("<p>x</p>"), QStringLiteral("t"), QDir(dir.path()));
    bool printDialog = false;
    // The step notes the dialog's type, since it would reject any dialog and a mere rejection
    // would not tell which one had opened.
    responder->Then([&](QDialog& dialog) {
        printDialog = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
        dialog.reject();
    });
    RunInEventLoop([&] { QTest::mouseClick(window->PrintButton(), Qt::LeftButton); });
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(window->isVisible()) << "a cancelled print leaves the window as it was";
}

}  // namespace
