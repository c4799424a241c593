#include "calculator/MainWindow.h"

#include "data/FamilyApplicationConstants.h"
#include "base/NumberText.h"
#include "widgets/PopupMenu.h"
#include "calculator/DoseCalculation.h"
#include "widgets/DoubleTextField.h"
#include "widgets/IntegerTextField.h"

#include <QLabel>
#include <QSlider>
#include <cmath>

// The calculation of the main window: the rate of infusion from the
// independent drug, the dependent concentrations, the actual daily doses with
// boluses and the refill intervals; the sliders that move with the doses and
// the concentration; and the control events that start it all.

namespace {

// A new independent drug starts at 1 mg/ml, or at its maximum when that is
// lower; a maximum that is no positive number sets no bound.
double StartingConcentration(double maximum)
{
    return maximum > 0 && maximum < 1 ? maximum : 1.0;
}

// Slider positions per unit: the most for which the whole range fits the
// slider's width. A maximum that is not a positive number gives none.
std::int32_t SliderDivider(int width, double maximum)
{
    if (!(maximum > 0) || !std::isfinite(maximum)) return 0;
    return ToInt32(std::floor(double(width) / maximum));
}

}  // namespace

void MainWindow::CalculateDrugValues()
{
    if (SuppressCalculations) return;

    DoseCalculation::Inputs inputs;
    for (int row = 0; row < RowCount; ++row) {
        inputs.HasDrug[row] = RowHasDrug(row);
        if (inputs.HasDrug[row]) inputs.DesiredDose[row] = DesiredDoseTextField(row)->value();
    }
    if (inputs.HasDrug[0]) inputs.Concentration = ConcentrationTextField(0)->value();
    inputs.SelectableRows = NumberOfSelectableDrugs;
    inputs.ReservoirVolume = ReservoirVolume()->value();
    inputs.PTMPercentDailyDose = PTMPercentDailyDose()->value();
    inputs.PTMLockoutHours = PTMLockoutHours()->value();

    // Writing a result field starts no calculation, so the texts go in at once,
    // in the order the steps make them.
    const DoseCalculation::Figures figures = DoseCalculation::Calculate(inputs);
    RateTextField()->setText(figures.Rate);
    for (int row = 0; row < RowCount; ++row) {
        const DoseCalculation::RowFigures& figure = figures.Rows[row];
        if (!figure.Computed) continue;
        if (row != 0) ConcentrationTextField(row)->setText(figure.Concentration);
        ActualDailyDoseTextField(row)->setText(figure.ActualDailyDose);
    }
    if (!figures.RefillIntervalsComputed) return;
    RefillIntervalWithoutPTM()->setText(figures.RefillIntervalWithoutPTM);
    RefillIntervalWithPTM()->setText(figures.RefillIntervalWithPTM);
}

bool MainWindow::NoDrugsSelected() const
{
    for (int row = 0; row < RowCount; ++row) {
        if (RowHasDrug(row)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- sliders

void MainWindow::DoSliderUpdateParameters(int row)
{
    QSlider* dose = DesiredDoseSlider(row);
    DoseSliderDivider[row] = SliderDivider(dose->width(), DrugMaximumDose[row]);
    dose->setMaximum(ToInt32(DrugMaximumDose[row] * DoseSliderDivider[row]));
    dose->setValue(ToInt32(DrugStartingDose[row] * DoseSliderDivider[row]));
    DesiredDoseInfoLabel(row)->setText(QStringLiteral("Max=") + NumberText::Format(DrugMaximumDose[row], NumberText::UpToFourDecimals)
                                       + QStringLiteral(" Starting=")
                                       + NumberText::Format(DrugStartingDose[row], NumberText::UpToFourDecimals));
    if (row != 0) return;
    QSlider* concentration = ConcentrationSlider(0);
    ConcentrationSliderDivider[0] = SliderDivider(concentration->width(), DrugMaximumConcentration[0]);
    concentration->setMaximum(ToInt32(DrugMaximumConcentration[0] * ConcentrationSliderDivider[0]));
    // The position of 1 mg/ml.
    concentration->setValue(ConcentrationSliderDivider[0]);
    // The slider writes the field only when its position moves, and a dead
    // slider never: the new drug starts at its starting concentration anyway.
    if (!SuppressCalculations) {
        if (ConcentrationSliderDivider[0] != 0) {
            DoSliderConcentrationChanged(0);
        } else {
            SuppressCopyFromFieldToSlider = true;
            ConcentrationTextField(0)->setValue(StartingConcentration(DrugMaximumConcentration[0]));
            SuppressCopyFromFieldToSlider = false;
        }
    }
    ConcentrationInfoLabel()->setText(QStringLiteral("Max=")
                                      + NumberText::Format(DrugMaximumConcentration[0], NumberText::UpToFourDecimals));
    RateTextField()->setEnabled(true);
}

void MainWindow::CopyFromDesiredDoseFieldToSlider(int row)
{
    if (SuppressCopyFromFieldToSlider) return;
    DesiredDoseSlider(row)->setValue(ToInt32(DesiredDoseTextField(row)->value() * DoseSliderDivider.value(row)));
}

void MainWindow::CopyFromConcentrationFieldToSlider(int row)
{
    if (SuppressCopyFromFieldToSlider) return;
    ConcentrationSlider(row)->setValue(
        ToInt32(ConcentrationTextField(row)->value() * ConcentrationSliderDivider.value(row)));
}

void MainWindow::DoSliderDesireDoseChanged(int row)
{
    // Without a divider the slider means nothing: the field keeps its dose.
    if (!SuppressCalculations && DoseSliderDivider.value(row) != 0) {
        SuppressCopyFromFieldToSlider = true;
        DesiredDoseTextField(row)->setValue(double(DesiredDoseSlider(row)->value()) / double(DoseSliderDivider[row]));
        SuppressCopyFromFieldToSlider = false;
    }
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::DoSliderConcentrationChanged(int row)
{
    if (!SuppressCalculations && ConcentrationSliderDivider.value(row) != 0) {
        SuppressCopyFromFieldToSlider = true;
        ConcentrationTextField(row)->setValue(double(ConcentrationSlider(row)->value())
                                              / double(ConcentrationSliderDivider[row]));
        SuppressCopyFromFieldToSlider = false;
    }
    CurrentMedicationCombinationChanged = true;
}

// ---------------------------------------------------------------- control events

void MainWindow::DesiredDoseTextField_TextChange(class DesiredDoseTextField& control)
{
    const int row = control.Index();
    SuppressCalculations = true;
    CopyFromDesiredDoseFieldToSlider(row);
    SuppressCalculations = false;
    CalculateDrugValues();
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::ConcentrationTextField_TextChange(class ConcentrationTextField& control)
{
    const int row = control.Index();
    // The dependent rows' concentrations are results; writing them starts nothing.
    if (row != 0) return;
    SuppressCalculations = true;
    CopyFromConcentrationFieldToSlider(row);
    SuppressCalculations = false;
    CalculateDrugValues();
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::DesiredDoseSlider_ValueChanged(class DesiredDoseSlider& control)
{
    DoSliderDesireDoseChanged(control.Index());
}

void MainWindow::ConcentrationSlider_ValueChanged(class ConcentrationSlider& control)
{
    DoSliderConcentrationChanged(control.Index());
}

void MainWindow::DrugPopupMenu_Change(class DrugPopupMenu& control)
{
    DoPopupDrugSelected(control.Index());
}

void MainWindow::DrugPopupMenu_Open(class DrugPopupMenu&)
{
}

void MainWindow::PumpPopupMenu_Change()
{
    DoPopupPumpSelected();
}

void MainWindow::PumpPopupMenu_Open()
{
}

void MainWindow::ReservoirVolume_TextChange()
{
    CalculateDrugValues();
}

void MainWindow::PTMPercentDailyDose_TextChange()
{
    if (PTMPercentDailyDose()->value() > 100) {
        // The figure typed is not the one used: said at the field.
        PTMPercentDailyDose()->setValue(100);
        PTMPercentDailyDose()->TellRefused(QStringLiteral("Up to 100 percent"));
    }
    CalculateDrugValues();
}

void MainWindow::PTMLockoutHours_TextChange()
{
    CalculateDrugValues();
}

// The refill intervals are results; writing them starts nothing.
void MainWindow::RefillIntervalWithoutPTM_TextChange()
{
}

void MainWindow::RefillIntervalWithPTM_TextChange()
{
}

void MainWindow::CurrentMedicationCombinationNameField_TextChange()
{
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::CurrentMedicationCombinationInfoField_TextChange()
{
    CurrentMedicationCombinationChanged = true;
}

void MainWindow::CopyrightNameLabel_Open()
{
    CopyrightNameLabel()->setText(FamilyApplicationConstants::GetCopyrightString());
}
