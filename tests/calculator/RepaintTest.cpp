#include "calculator/CalculatorFixture.h"

#include <QApplication>
#include <QBackingStore>
#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWindow>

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

}  // namespace
