#include "app/App.h"
#include "calculator/MainWindow.h"
#include "data/CheckAppUpdateThreadClass.h"
#include "data/CheckParametersUpdateThreadClass.h"
#include "support/AppFixture.h"
#include "support/LoopbackHTTPServer.h"
#include "support/ThreadSignal.h"

#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

namespace {

// Counts the paints of the main window and its controls, and tells whether
// the launch-time check had begun when the first of them came.
class MainWindowPaints : public QObject {
public:
    int Count = 0;
    bool CheckBegunAtFirstPaint = false;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && qobject_cast<MainWindow*>(widget->window()) && Count++ == 0)
                CheckBegunAtFirstPaint = App::Instance().CheckParametersUpdateThread() != nullptr;
        }
        return false;
    }
};

// Hands every event of the application to a function.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        seen_(receiver, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

// At start the main window is shown, then the server check starts. The
// check's ping and its exchange with a server that takes the connection and
// never answers wait off the window's thread: the window paints and the
// event loop goes on meanwhile.
class StartupPaintTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(WriteProductServerConfigs(server.Port(), 30));
        server.Otherwise([](const QByteArray&) { return LoopbackHTTPServer::Silent(); });
        qApp->installEventFilter(&paints);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&paints);
        // Lets a ping still held go, so the stop finds nothing waiting on the test.
        pingReleased->Raise();
        AppFixture::TearDown();
    }

    // Runs the event loop until a timer set now has fired and the main window
    // has painted since; false when that did not happen within the limit.
    bool PaintsAndAnswers()
    {
        const int before = paints.Count;
        bool fired = false;
        QTimer::singleShot(10, qApp, [&fired] { fired = true; });
        return QTest::qWaitFor([&] { return fired && paints.Count > before; }, 10000);
    }
    void RepaintMainWindow() { MainWindow::Existing()->update(); }

    LoopbackHTTPServer server;
    MainWindowPaints paints;
    std::shared_ptr<ThreadSignal> pingReleased = std::make_shared<ThreadSignal>();
};

// Nothing of the check (its thread, the ping's process) competes with the
// window the user waits for: it begins once the window has painted.
TEST_F(StartupPaintTest, TheServerCheckBeginsOnlyOnceTheMainWindowHasPainted)
{
    probe->Reachable = false;
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    ASSERT_GT(paints.Count, 0) << "the main window painted";
    EXPECT_FALSE(paints.CheckBegunAtFirstPaint);
    ASSERT_NE(app().CheckParametersUpdateThread(), nullptr) << "the check began after the paint";
    EXPECT_TRUE(QTest::qWaitFor([this] { return app().CheckParametersUpdateThread()->Finished.load(); }, 10000));
}

// A window opened as soon as the main window has painted (the drug library,
// chosen at once) paints before the check begins, as the main window did.
TEST_F(StartupPaintTest, AWindowOpenedJustAfterTheMainWindowPaintsBeforeTheServerCheckBegins)
{
    probe->Reachable = false;
    QWidget other;
    other.resize(300, 200);
    int otherPaints = 0;
    bool checkBegunAtOtherPaint = false;
    bool opened = false;
    EventWatch watch([&](QObject* receiver, QEvent* event) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (event->type() != QEvent::Paint || !widget) return;
        if (!opened && qobject_cast<MainWindow*>(widget->window())) {
            opened = true;
            QMetaObject::invokeMethod(&other, [&other] { other.show(); }, Qt::QueuedConnection);
        } else if (widget->window() == &other && otherPaints++ == 0) {
            checkBegunAtOtherPaint = App::Instance().CheckParametersUpdateThread() != nullptr;
        }
    });
    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    ASSERT_TRUE(started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherPaints > 0; }, 10000)) << "the other window painted";
    EXPECT_FALSE(checkBegunAtOtherPaint);
    ASSERT_TRUE(QTest::qWaitFor([this] { return app().CheckParametersUpdateThread() != nullptr; }, 10000))
        << "the check began after that paint";
    EXPECT_TRUE(QTest::qWaitFor([this] { return app().CheckParametersUpdateThread()->Finished.load(); }, 10000));
}

TEST_F(StartupPaintTest, TheMainWindowPaintsAndTheLoopRunsWhileTheServerCheckWaits)
{
    // The first ping takes as long as the test holds it (a host slow to
    // answer); the ones after it answer at once.
    auto pingsBegun = std::make_shared<std::atomic<int>>(0);
    auto firstPingEnded = std::make_shared<std::atomic<bool>>(false);
    probe->Reachable = true;
    probe->WhileAsked = [released = pingReleased, pingsBegun, firstPingEnded] {
        if (++*pingsBegun != 1) return;
        released->WaitFor(1, std::chrono::seconds(15));
        *firstPingEnded = true;
    };

    ThenAcceptAgreement();
    EXPECT_EQ(Start(), 99);
    ASSERT_TRUE(started);

    // Start-up has returned to the event loop, the window has painted and the
    // ping is under way: the window paints again and the loop answers.
    RepaintMainWindow();
    EXPECT_TRUE(PaintsAndAnswers()) << "the main window painted and a timer fired";
    EXPECT_EQ(pingsBegun->load(), 1) << "the check has begun";
    EXPECT_FALSE(firstPingEnded->load()) << "all that while the check's ping waited";

    // Once the host answers, the version check waits for a server that never
    // answers; the window goes on painting and the loop on running.
    pingReleased->Raise();
    ASSERT_TRUE(server.WaitForRequests(1, 10000)) << "the version check asked the server";
    RepaintMainWindow();
    EXPECT_TRUE(PaintsAndAnswers());
    ASSERT_NE(app().CheckAppUpdateThread(), nullptr);
    EXPECT_FALSE(app().CheckAppUpdateThread()->Finished) << "still waiting for the answer";
    EXPECT_EQ(server.RequestCount(), 1);
}

}  // namespace
