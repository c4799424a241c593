/*
 * Turns the combo box's index changes into Change, except while quiet_ is set.
 */
#include "app/PopupMenu.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_) emit Change();
    });
}

void PopupMenu::AddRow(const QString& text)
{
    const int selected = currentIndex();
    quiet_ = true;
    addItem(text);
    // Qt has just selected row 0 if the list was empty; this undoes it before quiet_ is cleared.
    if (selected < 0) setCurrentIndex(-1);
    quiet_ = false;
}

void PopupMenu::DeleteAllRows()
{
    clear();
}

void PopupMenu::SetListIndex(int row)
{
    // A row that is not there selects nothing and changes nothing.
    if (row < -1 || row >= count() || row == currentIndex()) return;
    setCurrentIndex(row);
}
