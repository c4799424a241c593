#include "calculator/CalculatorFixture.h"

#include "calculator/MainWindowLayout.h"
#include "widgets/WindowControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

// Where the screen's available area is smaller than the window, the window
// takes that area and its content scrolls, so every field can be reached;
// where the window fits, it is as designed, without a scroll bar.

namespace {

class SmallScreenTest : public CalculatorFixture {
protected:
    // A new main window on a screen of that available area, shown.
    void OnScreen(const QRect& area)
    {
        MainWindow::SetScreenArea([area](const QWidget&) { return area; });
        delete w;
        w = MainWindow::Instance();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QScrollArea* Scroller() const { return qobject_cast<QScrollArea*>(w->centralWidget()); }
    // Where the control lies in the scroll area's visible part.
    QRect InViewport(QWidget* control) const
    {
        return QRect(control->mapTo(Scroller()->viewport(), QPoint(0, 0)), control->size());
    }
    bool Seen(QWidget* control) const { return Scroller()->viewport()->rect().contains(InViewport(control)); }
    // Every control the user types into or chooses with.
    QList<QWidget*> Fields() const
    {
        QList<QWidget*> fields;
        for (QWidget* control : w->ContentArea()->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)
                || qobject_cast<QSlider*>(control);
            // The popups' own text fields are parts of them.
            if (input && !qobject_cast<QComboBox*>(control->parentWidget()) && control->isVisibleTo(w->ContentArea()))
                fields.append(control);
        }
        return fields;
    }
    // A turn of the wheel over the control.
    static void Wheel(QWidget* control)
    {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
};

TEST_F(SmallScreenTest, OnASmallScreenTheWindowStaysOnItAndEveryFieldIsReachedByScrolling)
{
    const struct {
        QRect screen;
        bool horizontal, vertical;
    } cases[] = {
        {QRect(0, 0, 1366, 768), false, true},  // the laptop: only the height is short
        {QRect(0, 0, 1366, 728), false, true},  // the laptop less its panel
        {QRect(100, 50, 1366, 768), false, true},  // a screen beside another
        {QRect(0, 0, 760, 1000), true, false},
        {QRect(0, 0, 640, 480), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.screen.width()).arg(c.screen.height()).toStdString());
        OnScreen(c.screen);
        ASSERT_NE(Scroller(), nullptr);
        EXPECT_TRUE(c.screen.contains(w->frameGeometry())) << "the whole window lies on the screen";
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "still not resizable";
        EXPECT_EQ(w->ContentArea()->size(), QSize(788, 801)) << "the content keeps its design";
        EXPECT_EQ(Scroller()->horizontalScrollBar()->isVisible(), c.horizontal);
        EXPECT_EQ(Scroller()->verticalScrollBar()->isVisible(), c.vertical);

        const QList<QWidget*> fields = Fields();
        ASSERT_GE(fields.size(), 8 * 6) << "rows, pump block and combination box";
        if (c.vertical) {
            EXPECT_FALSE(Seen(w->CopyrightNameLabel())) << "below the edge until scrolled to";
        }
        for (QWidget* field : fields) {
            // From the top left each time. A text field's cursor is what Qt
            // scrolls to; the margins take in the rest of the field.
            Scroller()->horizontalScrollBar()->setValue(0);
            Scroller()->verticalScrollBar()->setValue(0);
            Scroller()->ensureWidgetVisible(field, field->width(), field->height());
            EXPECT_TRUE(Seen(field)) << field->objectName().toStdString() << " at row " << field->property("Index").toInt();
        }
    }
}

TEST_F(SmallScreenTest, TheTabKeyScrollsTheFieldItReachesIntoView)
{
    OnScreen(QRect(0, 0, 1024, 600));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Scroller()->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(Seen(w->ReservoirVolume()));
    // The pump block follows the last row; the order is the design's.
    w->PumpPopupMenu()->setFocus();
    const QList<QWidget*> order = {w->RefillIntervalWithoutPTM(), w->RefillIntervalWithPTM(), w->PTMLockoutHours(),
                                   w->PTMPercentDailyDose(), w->ReservoirVolume()};
    Scroller()->verticalScrollBar()->setValue(0);
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_TRUE(Seen(next)) << next->objectName().toStdString();
    }
}

TEST_F(SmallScreenTest, WhileTheContentScrollsTheWheelMovesNoSlider)
{
    Choose(0, QStringLiteral("Morphine"));
    const int position = w->DesiredDoseSlider(0)->value();
    Wheel(w->DesiredDoseSlider(0));
    EXPECT_NE(w->DesiredDoseSlider(0)->value(), position) << "where the window fits, the wheel moves it as ever";

    OnScreen(QRect(0, 0, 1366, 768));
    Choose(0, QStringLiteral("Morphine"));
    const QString dose = w->DesiredDoseTextField(0)->text();
    const int at = w->DesiredDoseSlider(0)->value();
    Wheel(w->DesiredDoseSlider(0));
    Wheel(w->ConcentrationSlider(0));
    Wheel(w->DrugPopupMenu(0));
    EXPECT_EQ(w->DesiredDoseSlider(0)->value(), at);
    EXPECT_EQ(w->DesiredDoseTextField(0)->text(), dose);
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
}

// On a screen with room, the window is as designed: its size, the content
// area under the menu bar, every control where the design puts it, and no
// scroll bar.
TEST_F(SmallScreenTest, WhereTheWindowFitsNothingChanges)
{
    for (const QRect screen : {QRect(0, 0, 1920, 1200), QRect(0, 0, 1366, 900)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        OnScreen(screen);
        const int menu = w->menuBar()->sizeHint().height();
        EXPECT_EQ(w->size(), QSize(788, 801 + menu));
        EXPECT_EQ(w->ContentArea()->size(), QSize(788, 801));
        EXPECT_EQ(w->ContentArea()->mapTo(w, QPoint(0, 0)), QPoint(0, menu));
        EXPECT_EQ(w->centralWidget()->geometry(), QRect(0, menu, 788, 801));
        EXPECT_FALSE(Scroller()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(Scroller()->verticalScrollBar()->isVisible());
        EXPECT_TRUE(screen.contains(w->frameGeometry()));

        const MainWindowLayout& design = MainWindowLayout::Design();
        auto expectAt = [this](QWidget* control, const QRect& rect, const QString& name) {
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_EQ(QRect(control->mapTo(w->ContentArea(), QPoint(0, 0)), control->size()), rect) << name.toStdString();
        };
        int placed = 0;
        for (const MainWindowControl& control : design.Controls) {
            if (control.ControlKind != MainWindowControl::DrugRows) {
                expectAt(w->Control(control.Name), control.Rect, control.Name);
                ++placed;
                continue;
            }
            for (int row = control.FirstRow; row <= control.LastRow; ++row) {
                for (const MainWindowControl& member : design.RowControls) {
                    if (member.IndependentOnly && row != 0) continue;
                    const QRect rect = member.Rect.translated(0, MainWindowLayout::RowTop(row));
                    if (member.ControlKind == MainWindowControl::RowNumber) {
                        expectAt(w->Control(member.Name + QString::number(row)), rect, member.Name);
                    } else {
                        expectAt(w->Control(member.Name, member.Indexed ? row : -1), rect, member.Name);
                    }
                    ++placed;
                }
            }
        }
        EXPECT_EQ(placed, WindowControls::Of(w).size()) << "every control of the window";
    }
}

}  // namespace
