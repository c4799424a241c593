/*
 * Presses keys on the drug and pump popups of a shown calculator window and checks what each press
 * selected and which menu it opened. Two tests hold Alt and expect the popups' texts to stay as
 * they were; the last presses plain keys and expects the selection to move.
 * CurrentMedicationCombinationChanged is the shared witness: a test clears it by hand before a
 * step, so that its value afterwards tells of that step alone.
 */
#include "calculator/CalculatorFixture.h"

#include "widgets/Menu.h"

#include <QMenu>
#include <QTest>

// Alt with a letter is a menu's letter or nothing, never a drug or a pump:
// the drug and pump popups change only by a plain key or a click.

namespace {

class PopupKeysTest : public CalculatorFixture {
protected:
    // Call this before setting focus: a widget takes keyboard focus only in an active window.
    void ShowActive()
    {
        w->show();
        Activate(w);
    }
    // Alt and each letter where the focus is; a menu the letter opens is
    // closed again. Returns the menus that opened.
    QStringList AltLetters(QWidget* focus)
    {
        QStringList opened;
        // H, B, C and M begin drug names such as Hydromorphone and Morphine, so a popup that
        // ignored Alt would change its text.
        for (const Qt::Key letter : {Qt::Key_H, Qt::Key_B, Qt::Key_C, Qt::Key_M}) {
            focus->setFocus();
            QTest::keyClick(focus, letter, Qt::AltModifier);
            // Looks through all the menus, so one opened unexpectedly is listed too.
            for (QMenu* menu : Menu::Instance().Menus()) {
                if (!menu->isVisible()) continue;
                opened.append(menu->objectName());
                // Left open, it would be counted again for the next letter.
                menu->hide();
            }
        }
        return opened;
    }
};

TEST_F(PopupKeysTest, AltLettersChooseNoDrugAndNoPump)
{
    ShowActive();
    Choose(0, QStringLiteral("Fentanyl"));
    w->CurrentMedicationCombinationChanged = false;
    const QString pump = w->PumpPopupMenu()->Text();
    const QString reservoir = w->ReservoirVolume()->text();

    EXPECT_EQ(AltLetters(w->DrugPopupMenu(0)), QStringList({"HelpMenu"})) << "Alt+H is Help's letter";
    EXPECT_EQ(w->DrugPopupMenu(0)->Text(), u"Fentanyl");
    // Row 3 has no drug yet, so an empty popup is tried as well as a filled one.
    EXPECT_EQ(AltLetters(w->DrugPopupMenu(3)), QStringList({"HelpMenu"}));
    EXPECT_EQ(w->DrugPopupMenu(3)->Text(), u"<Select Drug>");
    EXPECT_EQ(AltLetters(w->PumpPopupMenu()), QStringList({"HelpMenu"}));
    EXPECT_EQ(w->PumpPopupMenu()->Text(), pump);
    EXPECT_EQ(w->ReservoirVolume()->text(), reservoir);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged) << "nothing was chosen";
    // Hydromorphone would have brought 10.0 and Morphine 15.0.
    EXPECT_EQ(w->DrugMaximumDose[0], 1.0) << "Fentanyl's own limits";
}

TEST_F(PopupKeysTest, TheDrugAndPumpMenusOpenByTheirLetters)
{
    ShowActive();
    const struct {
        Qt::Key letter;
        const char* menu;
    } cases[] = {{Qt::Key_F, "FileMenu"}, {Qt::Key_E, "EditMenu"}, {Qt::Key_D, "DrugMenu"}, {Qt::Key_P, "PumpMenu"},
                 {Qt::Key_H, "HelpMenu"}};
    for (const auto& c : cases) {
        PopupMenu* popup = w->DrugPopupMenu(0);
        popup->setFocus();
        QTest::keyClick(popup, c.letter, Qt::AltModifier);
        QMenu* menu = Menu::Instance().Submenu(QString::fromLatin1(c.menu));
        EXPECT_TRUE(menu->isVisible()) << c.menu;
        // Closed so that the next letter starts with no menu open.
        menu->hide();
        EXPECT_EQ(popup->Text(), u"<Select Drug>") << c.menu;
    }
}

TEST_F(PopupKeysTest, APlainKeyChoosesAndMarksTheCombinationChangedAsAClickDoes)
{
    ShowActive();
    PopupMenu* popup = w->DrugPopupMenu(0);
    popup->setFocus();
    ASSERT_FALSE(w->CurrentMedicationCombinationChanged);
    QTest::keyClick(popup, Qt::Key_H);
    EXPECT_EQ(popup->Text(), u"Hydromorphone");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->DesiredDoseInfoLabel(0)->text(), u"Max=10.0 Starting=0.25") << "its limits loaded";
    EXPECT_TRUE(w->DesiredDoseTextField(0)->isEnabled());

    // Cleared again, so the Down key has to set it by itself.
    w->CurrentMedicationCombinationChanged = false;
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->Text(), u"Morphine");
    EXPECT_TRUE(w->CurrentMedicationCombinationChanged);
    EXPECT_EQ(w->DesiredDoseInfoLabel(0)->text(), u"Max=15.0 Starting=0.25");

    // The pump follows a plain key too; a pump is no part of the combination.
    w->CurrentMedicationCombinationChanged = false;
    PopupMenu* pump = w->PumpPopupMenu();
    pump->setFocus();
    // The step is measured from the current entry, whichever pump that is.
    const int before = pump->ListIndex();
    QTest::keyClick(pump, Qt::Key_Down);
    EXPECT_EQ(pump->ListIndex(), before + 1);
    EXPECT_FALSE(w->CurrentMedicationCombinationChanged);
}

}  // namespace
