/*
 * Drives the pick-by-name window with key and mouse events and checks which row becomes selected,
 * which identifier is answered and how many rows a long list measures. In the tests that open the
 * sheet through the application, a step is queued on the responder first, because the opening call
 * does not return until the sheet is answered; the step then works the sheet while it is up and
 * ends it with Return. The last test builds the window itself and shows it without a modal run, so
 * it needs no step.
 */
#include "app/App.h"
#include "calculator/CalculatorFixture.h"
#include "widgets/DoubleTextField.h"
#include "dialogs/OpenByNameInfoWindow.h"
#include "dialogs/WindowRegistry.h"
#include "data/MedicationCombinationHelperClass.h"
#include "base/RecordsByID.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>

namespace {

using R = ScriptedDialogResponder;

// The pick-by-name sheet opens with no row current: the keyboard starts
// above the first row, Down selects it, and Return acts on the row shown
// selected.
class PickByNameKeyboardTest : public CalculatorFixture {
protected:
    // The cast is unchecked, so it may be used only in a step that answers a pick-by-name sheet.
    // The step in Store meets a different dialog and therefore looks its fields up by object name.
    static OpenByNameInfoWindow& Sheet(QDialog& w) { return static_cast<OpenByNameInfoWindow&>(w); }
    // The sheet in front with the focus in its list, as it opens for a user.
    static void Activate(QDialog& w)
    {
        // The qualified name is needed because this function hides the fixture's own Activate. A
        // failed ASSERT below returns from this helper alone, so the calling step still runs on
        // and closes the sheet.
        AppFixture::Activate(&w);
        ASSERT_EQ(QApplication::focusWidget(), Sheet(w).ChoicesListbox());
    }
    // Saves the combination on screen under the name.
    void Store(const QString& name, const QString& drug, const QString& dose)
    {
        w->MakeNewMedicationCombination();
        Choose(0, drug);
        Type(w->DesiredDoseTextField(0), dose);
        // Queued before the save below, which opens the dialog this step fills in. The name is
        // captured by value, so the step holds its own copy whenever it runs.
        responder->Then([name](QDialog& sheet) {
            sheet.findChild<QLineEdit*>(QStringLiteral("NameField"))->setText(name);
            sheet.findChild<QLineEdit*>(QStringLiteral("InfoField"))->setText(QStringLiteral("i"));
            R::Press(sheet, QStringLiteral("SaveButton"));
        });
        ASSERT_EQ(app().MedicationCombinationHelper()->SaveMedicationCombination(*w),
                  u"Success. Medication combination saved");
    }
};

TEST_F(PickByNameKeyboardTest, DownThenReturnOpensTheFirstCombination)
{
    Store(QStringLiteral("First"), QStringLiteral("Morphine"), QStringLiteral("1.5"));
    Store(QStringLiteral("Second"), QStringLiteral("Clonidine"), QStringLiteral("0.1"));
    Store(QStringLiteral("Third"), QStringLiteral("Bupivacaine"), QStringLiteral("3"));
    // Moves on from Third, so that the title, drug and dose checked at the end have to come from
    // opening First.
    w->MakeNewMedicationCombination();

    QStringList listed;
    responder->Then([&](QDialog& sheet) {
        Activate(sheet);
        QTreeWidget* list = Sheet(sheet).ChoicesListbox();
        for (int row = 0; row < list->topLevelItemCount(); ++row) listed.append(list->topLevelItem(row)->text(1));
        EXPECT_FALSE(list->currentIndex().isValid()) << "no row current before a key";
        // The first Return must leave the sheet open, or the Down and second Return that follow
        // would have no sheet to act on.
        R::Key(sheet, Qt::Key_Return);
        EXPECT_TRUE(sheet.isVisible()) << "Return with no row selected does nothing";
        R::Key(sheet, Qt::Key_Down);
        // value(0) gives a null pointer for an empty selection, so a missing selection fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(list->selectedItems().value(0), list->topLevelItem(0));
        R::Key(sheet, Qt::Key_Return);
    });
    EXPECT_EQ(app().MedicationCombinationHelper()->OpenMedicationCombination(*w), QString());
    EXPECT_EQ(listed, QStringList({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(w->windowTitle(), u"First");
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Morphine");
    EXPECT_EQ(w->DesiredDoseTextField(0)->value(), 1.5);
}

TEST_F(PickByNameKeyboardTest, TheKeysMoveFromTheRowShownSelected)
{
    RecordsByID choices;
    for (const char* id : {"A1", "B2", "C3", "D4"}) {
        auto record = std::make_shared<RecordDictionary>();
        record->SetValue(QStringLiteral("Name"), QStringLiteral("Name %1").arg(QLatin1String(id)));
        record->SetValue(QStringLiteral("Info"), QString());
        choices.Insert(QString::fromLatin1(id), record);
    }
    responder->Then([](QDialog& sheet) {
        Activate(sheet);
        QTreeWidget* list = Sheet(sheet).ChoicesListbox();
        // The click makes index 2, C3, the selected row. Up must then count from there to index 1,
        // B2, and Return must answer B2; a keyboard position kept apart from the click would give
        // another row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(2)).center());
        EXPECT_EQ(Sheet(sheet).SelectedChoiceID, u"C3");
        R::Key(sheet, Qt::Key_Up);
        EXPECT_EQ(Sheet(sheet).SelectedChoiceID, u"B2");
        R::Key(sheet, Qt::Key_Return);
    });
    QVariantList answer;
    RunInEventLoop([&] {
        answer = app().GetByNameInfoSheetMessage(QStringLiteral("Export medication combination..."), choices,
                                                 QStringLiteral("Export"));
    });
    EXPECT_EQ(answer, QVariantList({true, QStringLiteral("B2")}));
}

// Counts the rows the list measures.
class MeasureCounter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because sizeHint is const in the base class and still has to count.
    mutable int Measured = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++Measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

// Selecting a row far down a long list measures a row or two, not every row
// above it (bench/dialogs has the cost).
TEST_F(PickByNameKeyboardTest, SelectingFarDownALongListMeasuresNoRowsAboveIt)
{
    OpenByNameInfoWindow window(WindowRegistry<OpenByNameInfoWindow>::Registered());
    QTreeWidget* list = window.ChoicesListbox();
    for (int row = 0; row < 2000; ++row)
        list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Combination %1").arg(row), QStringLiteral("i")}));
    window.show();
    // Until the window is exposed the list may not have been laid out or painted, and the
    // measuring under test would not take place.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // setItemDelegate does not take ownership, so the list is made the parent and deletes the
    // counter.
    auto* counter = new MeasureCounter(list);
    list->setItemDelegate(counter);
    // Lets the layout caused by the new delegate finish before the count is set to zero; otherwise
    // its measuring would be charged to the selection.
    QCoreApplication::processEvents();

    counter->Measured = 0;
    list->setCurrentItem(list->topLevelItem(1500));
    list->scrollToItem(list->topLevelItem(1500));
    // Painting at once and then running the pending events brings in measuring that the list has
    // put off. Measuring each row above 1500 would count at least 1500, while the limit of 100
    // leaves room for the rows in view.
    list->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_LT(counter->Measured, 100);
}

}  // namespace
