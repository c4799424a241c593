// Test helper: the program started as main() starts it, on the display it is
// given, counting the paints of the main window's controls.
//   tavrin_start_paints
// Once the main window has first painted and the loop has then served what
// waited for a short while, prints "twice|" and the controls drawn more than
// once (the menu bar, and the control given the keyboard with what lies
// under it, left out: they are drawn again as the window takes the keyboard),
// then "bars|1" if the content area showed a scroll bar at any paint, else
// "bars|0", then "network|" and whether Qt Network was loaded at the first
// paint and at the end (0 or 1 each, "|" between), then "fonts|1" if the
// font settings in use are the ones read ahead (else "fonts|0"), then
// "pictures|" and how many pictures were taken from those read ahead, then
// "bus|" and the session bus address the program ran with, then "heap|" and
// the bytes of heap filled at once before the application, and ends with
// status 0; status 1 when no paint came.
#include "app/App.h"
#include "calculator/MainWindow.h"
#include "widgets/Pictures.h"
#include "widgets/WindowFont.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Whether the process has Qt Network's library mapped.
int NetworkLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    return maps.readAll().contains("libQt6Network") ? 1 : 0;
}

class EachPaint : public QObject {
public:
    QHash<const QWidget*, int> Paints;
    QHash<const QWidget*, QString> Names;
    bool BarShown = false;

    QStringList PaintedMoreThanOnce() const
    {
        QStringList names;
        for (auto paint = Paints.cbegin(); paint != Paints.cend(); ++paint) {
            const QWidget* widget = paint.key();
            if (qobject_cast<const QMenuBar*>(widget) || Under(widget, QApplication::focusWidget())) continue;
            if (paint.value() > 1) names.append(QStringLiteral("%1 (%2)").arg(Names.value(widget)).arg(paint.value()));
        }
        names.sort();
        return names;
    }

protected:
    static bool Under(const QWidget* widget, const QWidget* focus)
    {
        for (; focus; focus = focus->parentWidget()) {
            if (focus == widget) return true;
        }
        return false;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(receiver) : nullptr;
        if (!widget || !qobject_cast<MainWindow*>(widget->window())) return false;
        const bool first = Paints.isEmpty();
        if (++Paints[widget] == 1)
            Names.insert(widget, QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName());
        // A bar's strip (the widget it sits in) is drawn over the content
        // even while the bar in it is still laid out empty.
        if (const auto* area = widget->window()->findChild<QScrollArea*>(QStringLiteral("ContentScrollArea"))) {
            for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                BarShown = BarShown || (bar->parentWidget() != area && bar->parentWidget()->isVisible());
        }
        if (first) {
            const int networkAtPaint = NetworkLoaded();
            QTimer::singleShot(500, [this, networkAtPaint] {
                std::printf("twice|%s\nbars|%d\nnetwork|%d|%d\nfonts|%d\npictures|%lld\nbus|%s\nheap|%zu\n",
                            qPrintable(PaintedMoreThanOnce().join(u',')), BarShown ? 1 : 0, networkAtPaint, NetworkLoaded(),
                            WindowFont::SettingsWereReadAhead() ? 1 : 0, static_cast<long long>(Pictures::TakenAhead()),
                            qgetenv("DBUS_SESSION_BUS_ADDRESS").constData(), App::HeapReserved());
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    App::BeforeApplication();
    App app(argc, argv);
    EachPaint each;
    app.installEventFilter(&each);
    QTimer::singleShot(0, &app, &App::Event_Open);
    QTimer::singleShot(30000, [] { std::_Exit(1); });
    app.exec();
    return 1;
}
