#include "widgets/KeptBackdrop.h"

#include <QApplication>
#include <QBackingStore>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A field on a group box on a content area that fills itself, as the main
// window has them; the field's background is kept, or not, and what the
// screen shows is checked against a grab, where the widgets behind draw
// themselves.

namespace {

class PaintsByWidget : public QObject {
public:
    PaintsByWidget() { qApp->installEventFilter(this); }
    ~PaintsByWidget() override { qApp->removeEventFilter(this); }
    QHash<const QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

struct Scene {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* top = nullptr;
    QWidget* holder = nullptr;
    QLineEdit* field = nullptr;
    KeptBackdrop* backdrop = nullptr;

    // The holder between the top and the field: a group box unless made.
    explicit Scene(const std::function<QWidget*(QWidget*)>& makeHolder = {})
    {
        window->resize(300, 200);
        top = new QWidget(window.get());
        top->setGeometry(0, 0, 300, 200);
        top->setAutoFillBackground(true);
        holder = makeHolder ? makeHolder(top) : new QGroupBox(QStringLiteral("Box"), top);
        holder->setGeometry(20, 20, 200, 120);
        field = new QLineEdit(QStringLiteral("0.2500"), holder);
        field->setGeometry(30, 40, 80, 22);
        field->setAlignment(Qt::AlignRight);
        backdrop = new KeptBackdrop(field, top);
    }

    bool Show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    void Flush() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(window.get(), QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }

    // The field changed and drawn, as a key would.
    void Change(const QString& text) const
    {
        field->setText(text);
        Flush();
    }

    // Pixels around the field that the screen and a fresh grab do not share.
    qsizetype DifferingFromGrab() const
    {
        Flush();
        const auto* screen = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
        if (!screen) return -1;
        const QImage fresh = window->grab().toImage().convertToFormat(screen->format());
        const QRect around = QRect(field->mapTo(window.get(), QPoint()), field->size()).adjusted(-3, -3, 3, 3);
        qsizetype differing = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) differing += screen->pixel(x, y) != fresh.pixel(x, y);
        }
        return differing;
    }
};

// Kept from the field's second whole paint: then a change of the field
// repaints the field alone, and the screen shows what the widgets behind it
// draw.
TEST(KeptBackdrop, AFieldDrawnWholeKeepsItsBackgroundAndRepaintsAlone)
{
    Scene scene;
    ASSERT_TRUE(scene.Show());
    scene.Flush();
    EXPECT_FALSE(scene.backdrop->Kept()) << "kept at the window's first paint";
    scene.Change(QStringLiteral("0.5000"));
    EXPECT_TRUE(scene.backdrop->Kept());
    const PaintsByWidget watch;
    scene.Change(QStringLiteral("1.2500"));
    EXPECT_EQ(watch.paints.value(scene.field), 1);
    EXPECT_EQ(watch.paints.value(scene.holder), 0) << "the box behind the field";
    EXPECT_EQ(watch.paints.value(scene.top), 0) << "the content area behind the field";
    EXPECT_EQ(scene.DifferingFromGrab(), 0);
}

// Whatever changes behind a kept field has the widgets behind draw it again:
// the screen never shows the background as it was.
TEST(KeptBackdrop, AChangeBehindAFieldIsDrawnAndTheBackgroundKeptAgain)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::function<void(Scene&)> dress = {};
    };
    const Case cases[] = {
        {"the content area's colour",
         [](Scene& s) {
             QPalette palette = s.top->palette();
             palette.setColor(QPalette::Window, QColor(200, 40, 40));
             s.top->setPalette(palette);
         }},
        {"the box disabled", [](Scene& s) { s.holder->setEnabled(false); }},
        {"the box's caption", [](Scene& s) { static_cast<QGroupBox*>(s.holder)->setTitle(QStringLiteral("Another")); }},
        {"the box made flat", [](Scene& s) { static_cast<QGroupBox*>(s.holder)->setFlat(true); }},
        {"the field moved onto the box's edge", [](Scene& s) { s.field->move(0, s.field->y()); }},
        {"the box moved", [](Scene& s) { s.holder->move(s.holder->pos() + QPoint(5, 9)); }},
        {"the box shrunk onto the field", [](Scene& s) { s.holder->resize(s.holder->width(), 52); }},
        {"another window in front",
         [](Scene& s) {
             auto* front = new QWidget(s.window.get(), Qt::Window);
             front->resize(50, 50);
             front->show();
             front->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(front));
         },
         // Where the content area's colour is another in an inactive window.
         [](Scene& s) {
             QPalette palette = s.top->palette();
             palette.setColor(QPalette::Inactive, QPalette::Window, QColor(40, 40, 200));
             s.top->setPalette(palette);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        if (c.dress) c.dress(scene);
        ASSERT_TRUE(scene.Show());
        scene.Flush();
        scene.Change(QStringLiteral("0.5000"));
        ASSERT_TRUE(scene.backdrop->Kept());
        ASSERT_EQ(scene.DifferingFromGrab(), 0);
        c.change(scene);
        scene.Flush();
        EXPECT_EQ(scene.DifferingFromGrab(), 0) << "after the change";
        scene.Change(QStringLiteral("0.7500"));
        EXPECT_EQ(scene.DifferingFromGrab(), 0) << "after the field changed";
        scene.Change(QStringLiteral("1.0000"));
        EXPECT_EQ(scene.DifferingFromGrab(), 0) << "after the field changed again";
    }
}

// A background that may change by itself, or that no plain widget and no
// group box draws, is never kept: the widgets behind draw it each time.
TEST(KeptBackdrop, ABackgroundOfOtherWidgetsIsNeverKept)
{
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*)> holder;
        std::function<void(Scene&)> dress;
    };
    const Case cases[] = {
        {"a frame between", [](QWidget* top) { return new QFrame(top); }, {}},
        {"a checkable box", {}, [](Scene& s) { static_cast<QGroupBox*>(s.holder)->setCheckable(true); }},
        {"a label drawn before the field across it", {},
         [](Scene& s) {
             auto* label = new QLabel(QStringLiteral("Under"), s.holder);
             label->setGeometry(20, 35, 60, 20);
             label->lower();
             label->show();
         }},
        {"a content area that does not fill itself", {}, [](Scene& s) { s.top->setAutoFillBackground(false); }},
        {"a box that fills itself", {}, [](Scene& s) { s.holder->setAutoFillBackground(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.holder);
        if (c.dress) c.dress(scene);
        ASSERT_TRUE(scene.Show());
        scene.Flush();
        scene.Change(QStringLiteral("0.5000"));
        scene.Change(QStringLiteral("0.7500"));
        EXPECT_FALSE(scene.backdrop->Kept());
        const PaintsByWidget watch;
        scene.Change(QStringLiteral("1.0000"));
        EXPECT_GT(watch.paints.value(scene.holder), 0) << "the widget behind the field draws itself";
        EXPECT_EQ(scene.DifferingFromGrab(), 0);
    }
}

}  // namespace
