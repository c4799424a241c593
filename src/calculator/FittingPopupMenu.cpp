/*
 * Shrinks a combo box's font until its widest row fits the closed field, and cuts the chosen row
 * at whole words where even the smallest font is too wide. Changes to the rows, the size, the
 * style or the font can lead to Fit, which searches from designFont_ and leaves its verdict in
 * allFit_. The tooltip, DisplayedText and the painting follow that verdict. ApplyFont raises
 * applying_ so that a font set here is not mistaken for a new design font.
 */
#include "calculator/FittingPopupMenu.h"

#include "database/FittingLabel.h"
#include "database/LegibleFont.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <cmath>

FittingPopupMenu::FittingPopupMenu(QWidget* parent) : PopupMenu(parent), designFont_(font())
{
    QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { RowsAdded(first, last); });
    // The removed row may have been the widest, so the font may grow back.
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &FittingPopupMenu::Fit);
    connect(rows, &QAbstractItemModel::modelReset, this, &FittingPopupMenu::Fit);
    connect(rows, &QAbstractItemModel::dataChanged, this, &FittingPopupMenu::Fit);
    connect(this, &QComboBox::currentIndexChanged, this, &FittingPopupMenu::ShowTip);
}

bool FittingPopupMenu::Fits(const QString& text, const QFont& font) const
{
    // As the style draws the closed popup's text: in its field, a pixel in
    // from either side.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A text 97.2 pixels wide counts as 98 and needs a field of at least 100.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= field.width() - 2;
}

void FittingPopupMenu::RowsAdded(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (!Fits(itemText(row), font())) {
            Fit();
            return;
        }
    }
}

void FittingPopupMenu::Fit()
{
    const auto allRowsFit = [this](const QFont& font) {
        for (int row = 0; row < count(); ++row)
            if (!Fits(itemText(row), font)) return false;
        return true;
    };
    const int designSize = LegibleFont::PixelSize(designFont_);
    const int size = LegibleFont::LargestFitting(designFont_, designSize, allRowsFit);
    allFit_ = size > 0;
    // None fits even at the smallest size: every row is drawn at it.
    QFont font = designFont_;
    const int shown = allFit_ ? size : LegibleFont::SmallestPixelSize;
    // A design font already below the smallest size is kept as it is, not enlarged. With a design
    // size of 13 and 11 the largest that fits, the rows are drawn at 11.
    if (shown != designSize && designSize >= LegibleFont::SmallestPixelSize) font.setPixelSize(shown);
    ApplyFont(font);
    ShowTip();
}

void FittingPopupMenu::ShowTip()
{
    // Set as soon as one row does not fit, even while the chosen row does.
    setToolTip(allFit_ ? QString() : currentText());
}

void FittingPopupMenu::ApplyFont(const QFont& font)
{
    if (font == this->font()) return;
    // setFont delivers FontChange before it returns, so the flag is up while changeEvent runs.
    applying_ = true;
    setFont(font);
    applying_ = false;
}

void FittingPopupMenu::changeEvent(QEvent* event)
{
    PopupMenu::changeEvent(event);
    if (event->type() == QEvent::FontChange && !applying_) {
        // A font set from outside becomes the new design font; without this the next Fit would
        // bring the old one back.
        designFont_ = font();
        Fit();
    } else if (event->type() == QEvent::StyleChange) {
        Fit();
    }
}

void FittingPopupMenu::resizeEvent(QResizeEvent* event)
{
    PopupMenu::resizeEvent(event);
    // A wider field may allow a larger font again.
    Fit();
}

QString FittingPopupMenu::DisplayedText() const
{
    const QString chosen = currentText();
    if (allFit_ || Fits(chosen, font())) return chosen;
    const QFont shown = font();
    return FittingLabel::WholeWords(chosen, [this, &shown](const QString& words) { return Fits(words, shown); });
}

void FittingPopupMenu::paintEvent(QPaintEvent* event)
{
    const QString shown = DisplayedText();
    if (shown == currentText()) {
        PopupMenu::paintEvent(event);
        return;
    }
    // As the popup paints itself, with the whole words of the chosen row.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shown;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
