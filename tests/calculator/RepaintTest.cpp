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

// The content area's fields and sliders as they stand before a key, and what
// the key changed of them.
class ControlStates {
public:
    explicit ControlStates(const QWidget* content)
        : fields_(content->findChildren<QLineEdit*>()), sliders_(content->findChildren<QSlider*>())
    {
    }
    void Note()
    {
        texts_.clear();
        positions_.clear();
        for (const QLineEdit* field : fields_) texts_.insert(field, field->text());
        for (const QSlider* slider : sliders_) positions_.insert(slider, slider->value());
    }
    QSet<const QWidget*> Changed() const
    {
        QSet<const QWidget*> changed;
        for (const QLineEdit* field : fields_) {
            if (field->text() != texts_.value(field)) changed.insert(field);
        }
        for (const QSlider* slider : sliders_) {
            if (slider->value() != positions_.value(slider)) changed.insert(slider);
        }
        return changed;
    }

private:
    QList<QLineEdit*> fields_;
    QList<QSlider*> sliders_;
    QHash<const QLineEdit*, QString> texts_;
    QHash<const QSlider*, int> positions_;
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
        // And the fields drawn afresh elsewhere, where every widget behind
        // them draws itself: a background a field kept is what they draw.
        // (Elsewhere a grab may differ: a slider's ticks keep their colour.)
        const QImage fresh = w->grab().toImage().convertToFormat(whole.format());
        ASSERT_EQ(fresh.size(), whole.size());
        qsizetype differingFresh = 0;
        for (const QLineEdit* field : w->findChildren<QLineEdit*>()) {
            if (!field->isVisible()) continue;
            const QRect place = QRect(field->mapTo(w, QPoint()), field->size()) & whole.rect();
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x) differingFresh += fresh.pixel(x, y) != whole.pixel(x, y);
            }
        }
        EXPECT_EQ(differingFresh, 0) << "pixels of fields differing from a fresh drawing after " << after;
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
    ControlStates states(w->ContentArea());
    const auto* scroll = w->findChild<QAbstractScrollArea*>(QStringLiteral("ContentScrollArea"));
    ASSERT_NE(scroll, nullptr);

    int keys = 0;
    for (const Qt::Key key : {Qt::Key_5, Qt::Key_Backspace, Qt::Key_7, Qt::Key_Backspace}) {
        SCOPED_TRACE("key " + std::to_string(++keys));
        states.Note();
        const PaintsByWidget watch(w);
        QTest::keyClick(w->windowHandle(), key);
        Flush();

        // What the key changed, and what lies behind that up to the content area.
        const QSet<const QWidget*> changed = states.Changed();
        QSet<const QWidget*> behind;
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

// A key that changes fields alone repaints those fields alone: nothing
// behind them, neither their boxes nor the content area, once each has been
// drawn whole over its background. Counted widget by widget, key by key.
TEST_F(RepaintTest, AKeyThatChangesFieldsAloneRepaintsThoseFieldsAndNothingBehind)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    QLineEdit* typed = w->ReservoirVolume();
    typed->setText(QStringLiteral("20"));
    typed->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_End);
    Flush();
    ControlStates states(w->ContentArea());
    // The volume from 20 to 2 ml and back: the refill intervals change with it.
    const QList<Qt::Key> keys {Qt::Key_Backspace, Qt::Key_0, Qt::Key_Backspace, Qt::Key_0,
                               Qt::Key_Backspace, Qt::Key_0};
    int counted = 0;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE("key " + std::to_string(k + 1));
        states.Note();
        const PaintsByWidget watch(w);
        QTest::keyClick(w->windowHandle(), keys.at(k));
        Flush();
        QCoreApplication::processEvents();
        const QSet<const QWidget*> changed = states.Changed();
        for (const QWidget* widget : changed) ASSERT_FALSE(qobject_cast<const QSlider*>(widget)) << "a slider moved";
        ASSERT_TRUE(changed.contains(typed));
        ASSERT_GE(changed.size(), 3) << "the key changed both refill intervals too";
        // The first keys draw the changed fields over their background, and
        // the background is kept from there.
        if (k < 2) continue;
        ++counted;
        for (auto it = watch.paints.cbegin(); it != watch.paints.cend(); ++it) {
            EXPECT_TRUE(changed.contains(it.key()))
                << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString()
                << " repainted, though the key did not change it";
            // The typed field draws its text, then its cursor, as any
            // field of Qt's does.
            if (it.key() != typed) {
                EXPECT_EQ(it.value(), 1) << it.key()->objectName().toStdString() << " repainted more than once";
            }
        }
        for (const QWidget* field : changed) EXPECT_TRUE(watch.paints.contains(field)) << "a changed field shows";
        ExpectShownAsDrawnWhole("a key in the reservoir volume");
    }
    EXPECT_EQ(counted, 4);
}

}  // namespace
