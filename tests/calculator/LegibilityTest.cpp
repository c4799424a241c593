#include "calculator/CalculatorFixture.h"

#include "dialogs/DialogWindow.h"
#include "support/DrawnWhole.h"
#include "support/LayoutCheck.h"

#include <QFontInfo>
#include <string>

// Every figure of the main window can be read: each label and field draws
// its whole text at 7 pixels or more, and a result field whose figure cannot
// be drawn so draws a marker that is true of it, with the figure in its
// tooltip.

namespace {

class LegibilityTest : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        w->show();  // the labels and fields fit their texts to the sizes they are shown at
    }

    QStringList ShippedDrugs() const
    {
        QStringList drugs;
        for (int row = 1; row < w->DrugPopupMenu(0)->count(); ++row) drugs << w->DrugPopupMenu(0)->itemText(row);
        return drugs;
    }
    QList<NumberTextField*> ResultFields() const
    {
        QList<NumberTextField*> fields {w->RateTextField(), w->RefillIntervalWithoutPTM(), w->RefillIntervalWithPTM()};
        for (int row = 0; row < 8; ++row) {
            fields << w->ActualDailyDoseTextField(row);
            if (row > 0) fields << w->ConcentrationTextField(row);
        }
        return fields;
    }
    // The figure itself, legibly and whole.
    static void ExpectFigureShown(const NumberTextField* field)
    {
        SCOPED_TRACE(field->objectName().toStdString() + " " + field->text().toStdString());
        EXPECT_FALSE(field->Marked());
        EXPECT_EQ(field->DisplayedText(), field->text());
        ExpectDrawnWhole(field);
        EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    }
    // The figure whole and legible, or a marker true of it with the figure in
    // the tooltip.
    static void ExpectFigureOrMarker(const NumberTextField* field)
    {
        SCOPED_TRACE(field->objectName().toStdString() + " " + field->text().toStdString());
        ExpectDrawnWhole(field);
        EXPECT_GE(field->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
        if (!field->Marked()) {
            EXPECT_EQ(field->DisplayedText(), field->text());
            return;
        }
        EXPECT_EQ(field->toolTip(), field->text());
        ExpectTrueMarker(field->DisplayedText(), field->text());
    }
};

// The limits labels under the sliders show their figures whole: "Starting=999"
// for 9999.9999 would read ten times too small.
TEST_F(LegibilityTest, TheLimitsLabelsShowEveryFigureWhole)
{
    AddDrug(QStringLiteral("Wide"), 12.3456, 10.1234, 12.3456);
    AddDrug(QStringLiteral("Widest"), 9999.9999, 9999.9999, 9999.9999);
    struct Case {
        const char* drug;
        const char* limits;
        const char* concentration;
    };
    // The limits labels are designed at 9 pixels, and set a font of their
    // own only to draw smaller.
    const QFont design = DialogWindow::DesignFont(9);
    const int designSize = QFontInfo(design).pixelSize();
    ASSERT_EQ(designSize, 9);
    const Case cases[] = {
        {"Wide", "Max=12.3456 Starting=10.1234", "Max=12.3456"},
        {"Widest", "Max=9999.9999 Starting=9999.9999", "Max=9999.9999"},
    };
    // The widest limits do not fit as designed, so the drawn-smaller branch below is walked.
    ASSERT_FALSE(w->DesiredDoseInfoLabel(0)->Fits(QStringLiteral("Max=9999.9999 Starting=9999.9999"), design));
    for (const Case& c : cases) {
        const QString drug = QString::fromLatin1(c.drug);
        for (const int row : {0, 1}) {
            SCOPED_TRACE(std::string(c.drug) + " in row " + std::to_string(row));
            Choose(0, row == 0 ? drug : QStringLiteral("Morphine"));
            Choose(1, row == 1 ? drug : QStringLiteral("Morphine"));
            EXPECT_EQ(w->DesiredDoseInfoLabel(row)->text(), QString::fromLatin1(c.limits)) << "the text is the limits'";
            if (row == 0) {
                EXPECT_EQ(w->ConcentrationInfoLabel()->text(), QString::fromLatin1(c.concentration));
            }
            for (const FittingLabel* shown : {w->DesiredDoseInfoLabel(0), w->DesiredDoseInfoLabel(1), w->ConcentrationInfoLabel()}) {
                SCOPED_TRACE(shown->objectName().toStdString());
                ExpectDrawnWhole(shown);
                EXPECT_FALSE(shown->Marked());
                // The exact text wherever it is drawn smaller than designed,
                // and no tip where it is drawn as designed.
                const int size = QFontInfo(shown->font()).pixelSize();
                EXPECT_LE(size, designSize);
                const bool smaller = size < designSize;
                EXPECT_EQ(smaller, !shown->Fits(shown->text(), design)) << "smaller exactly where it does not fit as designed";
                EXPECT_EQ(shown->toolTip(), smaller ? shown->text() : QString()) << size << " px of " << designSize;
            }
        }
    }
}

// With the shipped library and the pump the window opens with, no figure is
// drawn below 7 pixels nor replaced by a marker: Ziconitide lasts 1666 and
// 1041 days, which the refill fields show as they are.
TEST_F(LegibilityTest, TheShippedDrugsShowEveryResultAsAFigure)
{
    const QStringList drugs = ShippedDrugs();
    ASSERT_EQ(drugs.size(), 7);
    for (int first = 0; first < drugs.size(); ++first) {
        SCOPED_TRACE(drugs[first].toStdString());
        for (int row = 0; row < 8; ++row) Choose(row, drugs[(first + row) % drugs.size()]);
        for (const NumberTextField* field : ResultFields()) ExpectFigureShown(field);
        for (int row = 0; row < 8; ++row) ExpectDrawnWhole(w->DesiredDoseInfoLabel(row));
        ExpectDrawnWhole(w->ConcentrationInfoLabel());
    }

    for (int row = 1; row < 8; ++row) Choose(row, MainWindow::SelectDrugText());
    Choose(0, QStringLiteral("Ziconitide"));
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->text(), u"1666");
    EXPECT_EQ(w->RefillIntervalWithPTM()->text(), u"1041");
    ExpectFigureShown(w->RefillIntervalWithoutPTM());
    ExpectFigureShown(w->RefillIntervalWithPTM());
}

// The pump's description shows every line whole, whichever pump is chosen,
// and the pump popup every row.
TEST_F(LegibilityTest, EveryPumpsDescriptionIsDrawnWhole)
{
    const QString id = AddPump(QStringLiteral("Johnson and Johnson Medical"), QStringLiteral("Codman 3000"),
                               QStringLiteral("40 ml reservoir"), true, 1.2345, 9999);
    Execute(QStringLiteral("UPDATE Pumps SET Info = '%1' WHERE PumpID = '%2'")
                .arg(QStringLiteral("Constant-flow pump with a titanium housing and a 40 ml reservoir, refilled "
                                    "through its central septum every 4 to 8 weeks; bolus by a separate port"),
                     id));
    w->SetPumpPopupMenu(false, QString());
    PopupMenu* pumps = w->PumpPopupMenu();
    ASSERT_EQ(pumps->count(), 9);
    for (int row = 0; row < pumps->count(); ++row) {
        SCOPED_TRACE(pumps->itemText(row).toStdString());
        pumps->SetListIndex(row);
        ExpectDrawnWhole(w->PumpInfoLabel());
        EXPECT_FALSE(w->PumpInfoLabel()->Marked());
        EXPECT_GE(pumps->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    }
    EXPECT_TRUE(w->PumpInfoLabel()->text().contains(u"\nInfusion Rate (ml/d): 1.2345\n"));
    EXPECT_EQ(w->PumpInfoLabel()->toolTip(), w->PumpInfoLabel()->text()) << "drawn smaller, told exactly";
    const QStringList cut = LayoutCheck::CutTexts(*w);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    ExpectDrawnWhole(w->CopyrightNameLabel());
}

// A pump row too long for the popup even at the smallest legible size shows
// its maker's first letters, the pump's own name and its reservoir whole,
// cut between words: its reservoir is never cut to a smaller one.
TEST_F(LegibilityTest, APumpRowTooLongForThePopupShowsItsMakerNameAndReservoir)
{
    const QString id = AddPump(QStringLiteral("Johnson and Johnson Medical Devices International"),
                               QStringLiteral("Codman Medstream Programmable"),
                               QStringLiteral("40 ml reservoir with a constant-flow valve"), true, 1.0, 40);
    w->SetPumpPopupMenu(false, id);
    auto* pumps = qobject_cast<FittingPopupMenu*>(w->PumpPopupMenu());
    ASSERT_NE(pumps, nullptr);
    const QString row = pumps->Text();
    ASSERT_TRUE(row.contains(u"(40 ml"));
    const QString shown = pumps->DisplayedText();
    ASSERT_NE(shown, row);
    EXPECT_TRUE(shown.startsWith(u"John")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u" Codman Medstream Programmable (40 ml ")) << shown.toStdString();
    for (const QString& figure : shown.split(u' ')) {
        if (figure.contains(u'4')) { EXPECT_EQ(figure, u"(40") << shown.toStdString(); }
    }
    EXPECT_GE(pumps->font().pixelSize(), NumberTextField::SmallestLegiblePixelSize);
    EXPECT_TRUE(pumps->Fits(shown, pumps->font()));
    EXPECT_EQ(pumps->toolTip(), row);
    EXPECT_FALSE(pumps->grab().isNull());
    // Another pump shows whole; the tooltip follows the chosen row.
    pumps->SetListIndex(0);
    EXPECT_EQ(pumps->DisplayedText(), pumps->Text());
}

// The largest dose at the smallest concentration: the rate is 99999999 ml/d,
// which no 60-pixel field shows legibly. It reads as more than its nines;
// what the calculation reads back is the number.
TEST_F(LegibilityTest, AFigureTooWideForAnyLegibleSizeIsMarkedTruly)
{
    AddDrug(QStringLiteral("Widest"), 9999.9999, 9999.9999, 9999.9999);
    Choose(0, QStringLiteral("Widest"));
    Choose(1, QStringLiteral("Widest"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("9999.9999"));
    Type(w->ConcentrationTextField(0), QStringLiteral("0.0001"));
    Type(w->DesiredDoseTextField(1), QStringLiteral("9999.9999"));
    SetPumpBlock(9999, 100, 1);
    EXPECT_EQ(w->RateTextField()->text(), u"99999999.0000");
    EXPECT_EQ(w->RateTextField()->value(), 99999999.0);
    EXPECT_TRUE(w->RateTextField()->Marked());
    for (const NumberTextField* field : w->findChildren<NumberTextField*>()) ExpectFigureOrMarker(field);

    // The other way round: a rate of 0.0001 ml/d makes a dependent
    // concentration of 99999999 mg/ml and a refill interval of 99990000 days.
    Type(w->ConcentrationTextField(0), QStringLiteral("9999.9999"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("1"));
    ASSERT_EQ(w->RateTextField()->text(), u"0.0001");
    EXPECT_EQ(w->ConcentrationTextField(1)->text(), u"99999999.0000");
    EXPECT_EQ(w->RefillIntervalWithoutPTM()->value(), 99990000);
    EXPECT_TRUE(w->ConcentrationTextField(1)->Marked());
    EXPECT_TRUE(w->RefillIntervalWithoutPTM()->Marked());
    for (const NumberTextField* field : w->findChildren<NumberTextField*>()) ExpectFigureOrMarker(field);
}

// What may be typed is always shown as typed: the longest text each typed
// field takes fits it at a legible size.
TEST_F(LegibilityTest, TheLongestTypedFiguresFitTheirFields)
{
    Choose(0, QStringLiteral("Morphine"));
    Choose(1, QStringLiteral("Clonidine"));
    const std::pair<NumberTextField*, const char*> typed[] = {
        {w->DesiredDoseTextField(0), "9999.9999"}, {w->ConcentrationTextField(0), "9999.9999"},
        {w->DesiredDoseTextField(1), "9999.9999"}, {w->ReservoirVolume(), "9999"},
        {w->PTMLockoutHours(), "999"},             {w->PTMPercentDailyDose(), "100"},
    };
    for (const auto& [field, text] : typed) {
        Type(field, QString::fromLatin1(text));
        ExpectFigureShown(field);
    }
}

}  // namespace
