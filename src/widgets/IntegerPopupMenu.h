#pragma once

#include <QComboBox>

// A popup whose bound value is the 1-based row number: row 0 stands for 1.
class IntegerPopupMenu : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};
