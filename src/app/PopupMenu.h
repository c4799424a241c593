#pragma once

#include <QComboBox>

// A popup menu whose Change comes exactly when the selected row changes, by
// the user or by the program: adding rows selects nothing (Qt would select
// the first row of an empty list by itself), and emptying a list with a
// selected row reports one change.
class PopupMenu : public QComboBox {
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void DeleteAllRows();
    // -1 when no row is selected.
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row);
    // The selected row's text; empty when none is selected.
    QString Text() const { return currentText(); }

signals:
    void Change();

private:
    bool quiet_ = false;
};
