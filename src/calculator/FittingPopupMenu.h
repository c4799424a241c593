#pragma once

#include "app/PopupMenu.h"

#include <QFont>

// A popup menu whose every row, once chosen, is shown whole in the closed
// popup: where one is wider than the popup's field, all rows are drawn in a
// smaller font, never below LegibleFont::SmallestPixelSize. A
// chosen row that does not fit even then is shown as far as whole words go,
// then "…", with the row's text in the tooltip.
class FittingPopupMenu : public PopupMenu {
    Q_OBJECT

public:
    explicit FittingPopupMenu(QWidget* parent = nullptr);

    // Whether a row's text fits the closed popup in the font.
    bool Fits(const QString& text, const QFont& font) const;
    // What the closed popup shows of the chosen row.
    QString DisplayedText() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A new row is measured alone; the rows are measured again only where
    // it does not fit, or rows went.
    void RowsAdded(int first, int last);
    void Fit();
    void ApplyFont(const QFont& font);
    void ShowTip();

    QFont designFont_;
    bool applying_ = false;
    bool allFit_ = true;
};
