#include "calculator/CalculatorFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QWindow>
#include <string>

// What a key repaints of the shown window is exactly what repainting the
// whole window gives: the group boxes draw behind the changed controls as they
// draw anywhere, whatever changed before.

namespace {

// Counts the repaints of a group box that lie wholly inside its contents,
// away from its caption: the repaints a changed control inside it causes.
class InnerBoxRepaints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QGroupBox*>(watched);
        if (box && event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            if ((region - box->contentsRect()).isEmpty()) ++count;
        }
        return false;
    }
};

// Counts the paints of one window's widgets, widget by widget.
class PaintsByWidget : public QObject {
public:
    explicit PaintsByWidget(const QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintsByWidget() override { qApp->removeEventFilter(this); }
    QHash<const QWidget*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_)
            ++paints[static_cast<QWidget*>(watched)];
        return false;
    }

private:
    const QWidget* window_;
};

class RepaintTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // A steady cursor: the focused field looks the same whenever drawn.
        flashTime_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        for (QGroupBox* box : w->findChildren<QGroupBox*>()) box->installEventFilter(&inner);
    }
    void TearDown() override
    {
        QApplication::setCursorFlashTime(flashTime_);
        CalculatorFixture::TearDown();
    }

    // The window as its partial repaints left it on the screen, against the
    // whole window repainted there afresh.
    void ExpectShownAsDrawnWhole(const std::string& after)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
        const auto* screen = dynamic_cast<const QImage*>(w->backingStore()->paintDevice());
        ASSERT_NE(screen, nullptr);
        const QImage partly = screen->copy();
        w->repaint();
        const QImage whole = screen->copy();
        ASSERT_EQ(partly.size(), whole.size());
        qsizetype differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) differing += partly.pixel(x, y) != whole.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << "pixels differing after " << after;
    }

    // Keys typed where the user types them, the window checked after each.
    void TypeInto(QLineEdit* field, const std::string& name, const QList<Qt::Key>& keys)
    {
        field->setFocus();
        QTest::keyClick(w->windowHandle(), Qt::Key_End);
        for (Qt::Key key : keys) {
            QTest::keyClick(w->windowHandle(), key);
            ExpectShownAsDrawnWhole("a key in " + name);
        }
    }

    // Every painted change shown, so the next key starts from nothing pending.
    void Flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
    }

    InnerBoxRepaints inner;

private:
    int flashTime_ = 0;
};

TEST_F(RepaintTest, KeysInEveryFieldRepaintTheWindowAsRepaintingItWholeWould)
{
    const QStringList drugs {QStringLiteral("Morphine"),  QStringLiteral("Clonidine"), QStringLiteral("Bupivacaine"),
                             QStringLiteral("Fentanyl"),  QStringLiteral("Sufentanil"), QStringLiteral("Hydromorphone"),
                             QStringLiteral("Ziconitide")};
    for (int row = 0; row < drugs.size(); ++row) Choose(row, drugs.at(row));
    // A slider moved from its far end keeps its earlier tick marks on the
    // screen until repainted whole; the comparisons start from there.
    QCoreApplication::processEvents();
    w->repaint();
    w->CurrentMedicationCombinationGroupBox()->show();
    ExpectShownAsDrawnWhole("showing the combination box");

    // Every field typed into: each box's controls change, the results in the
    // other boxes with them.
    const QList<Qt::Key> digits {Qt::Key_Backspace, Qt::Key_5, Qt::Key_Backspace, Qt::Key_1};
    const std::vector<std::pair<std::string, QLineEdit*>> fields {
        {"row 0's dose", w->DesiredDoseTextField(0)},
        {"row 0's concentration", w->ConcentrationTextField(0)},
        {"row 1's dose", w->DesiredDoseTextField(1)},
        {"row 6's dose", w->DesiredDoseTextField(6)},
        {"the reservoir volume", w->ReservoirVolume()},
        {"the PTM lockout", w->PTMLockoutHours()},
        {"the PTM percent", w->PTMPercentDailyDose()},
        {"the combination's name", w->CurrentMedicationCombinationNameField()},
        {"the combination's info", w->CurrentMedicationCombinationInfoField()},
    };
    for (const auto& [name, field] : fields) TypeInto(field, name, digits);

    // Then what the boxes hold changes state: a row gains a drug, the PTM box
    // is disabled with a pump that has none, and keys follow.
    Choose(7, QStringLiteral("Clonidine"));
    ExpectShownAsDrawnWhole("choosing a drug in row 7");
    TypeInto(w->DesiredDoseTextField(7), "row 7's dose", digits);
    AddPump(QStringLiteral("Maker"), QStringLiteral("No PTM"), QStringLiteral("M1"), false, 1.0, 40);
    w->SetPumpPopupMenu(false, QString());
    PopupMenu* pumps = w->PumpPopupMenu();
    pumps->SetListIndex(pumps->findText(QStringLiteral("No PTM"), Qt::MatchContains));
    ASSERT_FALSE(w->PTMGroupBox()->isEnabled());
    ExpectShownAsDrawnWhole("choosing a pump without PTM");
    TypeInto(w->ReservoirVolume(), "the reservoir volume, the PTM box disabled", digits);
    TypeInto(w->DesiredDoseTextField(0), "row 0's dose, the PTM box disabled", digits);

    // The keys did repaint inside the boxes, behind the changed controls.
    EXPECT_GT(inner.count, 0);
}

// A window only shown keeps no copy of its boxes, nor one behind another
// window: the work and the memory wait for the first key that repaints inside
// a box, which has that box copied; the keys after it draw from the copy as
// the box would.
TEST_F(RepaintTest, ABoxIsCopiedOnlyOnceAKeyRepaintsInsideIt)
{
    Flush();
    QCoreApplication::processEvents();
    const auto kept = [](const QGroupBox* box) {
        const QObject* copy = box->findChild<QObject*>(QStringLiteral("GroupBoxCopy"), Qt::FindDirectChildrenOnly);
        EXPECT_NE(copy, nullptr) << box->title().toStdString();
        return copy && copy->property("Kept").toBool();
    };
    const QList<QGroupBox*> boxes = w->findChildren<QGroupBox*>();
    ASSERT_GT(boxes.size(), 3);
    for (const QGroupBox* box : boxes) EXPECT_FALSE(kept(box)) << box->title().toStdString();

    QLineEdit* typed = w->ReservoirVolume();
    const auto* holder = qobject_cast<const QGroupBox*>(typed->parentWidget());
    ASSERT_NE(holder, nullptr);

    // Behind another window, a field that changes repaints inside its box,
    // and nothing is copied.
    {
        QWidget front;
        front.resize(200, 100);
        front.show();
        front.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
        ASSERT_FALSE(w->isActiveWindow());
        const int repaints = inner.count;
        typed->setText(QStringLiteral("44"));
        Flush();
        QCoreApplication::processEvents();
        ASSERT_GT(inner.count, repaints) << "the change repainted inside its box";
        for (const QGroupBox* box : boxes) EXPECT_FALSE(kept(box)) << box->title().toStdString();
    }
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    typed->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_End);
    Flush();
    QTest::keyClick(w->windowHandle(), Qt::Key_5);
    Flush();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kept(holder)) << holder->title().toStdString();
    QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
    ExpectShownAsDrawnWhole("a key drawn over the copy");
}

// A key repaints the fields whose text it changed, the sliders it moved and,
// behind them, the content area and the boxes they lie in: never the window,
// its scroll area or the unchanged fields. Counted widget by widget, key by
// key.
TEST_F(RepaintTest, AKeyRepaintsWhatItChangedAndWhatLiesBehindItAlone)
{
    const QStringList drugs {QStringLiteral("Morphine"), QStringLiteral("Clonidine"), QStringLiteral("Bupivacaine")};
    for (int row = 0; row < drugs.size(); ++row) Choose(row, drugs.at(row));
    QLineEdit* typed = w->DesiredDoseTextField(0);
    // A dose with room for another digit, so each key changes the figure.
    typed->setText(QStringLiteral("1.2"));
    typed->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_End);
    Flush();
    const QList<QLineEdit*> fields = w->ContentArea()->findChildren<QLineEdit*>();
    const QList<QSlider*> sliders = w->ContentArea()->findChildren<QSlider*>();
    const auto* scroll = w->findChild<QAbstractScrollArea*>(QStringLiteral("ContentScrollArea"));
    ASSERT_NE(scroll, nullptr);

    int keys = 0;
    for (const Qt::Key key : {Qt::Key_5, Qt::Key_Backspace, Qt::Key_7, Qt::Key_Backspace}) {
        SCOPED_TRACE("key " + std::to_string(++keys));
        QHash<const QLineEdit*, QString> texts;
        for (const QLineEdit* field : fields) texts.insert(field, field->text());
        QHash<const QSlider*, int> positions;
        for (const QSlider* slider : sliders) positions.insert(slider, slider->value());

        const PaintsByWidget watch(w);
        QTest::keyClick(w->windowHandle(), key);
        Flush();

        // What the key changed, and what lies behind that up to the content area.
        QSet<const QWidget*> changed, behind;
        for (const QLineEdit* field : fields) {
            if (field->text() != texts.value(field)) changed.insert(field);
        }
        for (const QSlider* slider : sliders) {
            if (slider->value() != positions.value(slider)) changed.insert(slider);
        }
        ASSERT_TRUE(changed.contains(typed));
        ASSERT_GT(changed.size(), 3) << "the key changed the results too";
        for (const QWidget* widget : changed) {
            for (QWidget* under = widget->parentWidget(); under && under != scroll->viewport(); under = under->parentWidget())
                behind.insert(under);
        }

        int fieldsPainted = 0;
        for (auto it = watch.paints.cbegin(); it != watch.paints.cend(); ++it) {
            const QWidget* painted = it.key();
            EXPECT_TRUE(changed.contains(painted) || behind.contains(painted))
                << painted->metaObject()->className() << " " << painted->objectName().toStdString()
                << " repainted, though the key changed nothing of it or in front of it";
            if (qobject_cast<const QLineEdit*>(painted)) ++fieldsPainted;
        }
        for (const QWidget* field : changed) {
            if (qobject_cast<const QLineEdit*>(field)) {
                EXPECT_TRUE(watch.paints.contains(field)) << "a changed field shows";
            }
        }
        EXPECT_EQ(watch.paints.value(w), 0) << "the window";
        EXPECT_EQ(watch.paints.value(scroll), 0) << "the scroll area";
        EXPECT_EQ(watch.paints.value(scroll->viewport()), 0) << "the scroll area's viewport";
        EXPECT_LE(watch.paints.size(), changed.size() + behind.size());
        EXPECT_GT(fieldsPainted, 3);
    }
}

}  // namespace
