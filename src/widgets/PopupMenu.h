#pragma once

#include "base/PackedTexts.h"

#include <QComboBox>
#include <QList>
#include <QPoint>

class QKeyEvent;
class QWheelEvent;

// A popup menu whose Change comes exactly when the selected row changes, by
// the user or by the program: adding rows selects nothing (Qt would select
// the first row of an empty list by itself), and emptying a list with a
// selected row reports one change.
//
// The user changes it only by a plain key or a click: a key held with Alt,
// Ctrl or Meta (a menu's letter, a shortcut) never picks a row, nor does the
// mouse wheel, which scrolls the window instead. The open list searches only
// by plain keys of its own accord.
class PopupMenu : public QComboBox {
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // The key, when given, names what the row stands for (a drug's
    // identifier), which its text alone may not: two drugs can share a name.
    void AddRow(const QString& text, const QString& key = QString());
    // The rows in one insertion, as AddRow adds each: a key for a row where
    // keys has one at its place.
    void AddRows(const QStringList& texts, const QStringList& keys = QStringList());
    // The same from packed lists, which an empty popup keeps as they are.
    void AddRows(const PackedTexts& texts, const PackedTexts& keys);
    void DeleteAllRows();
    // What each row keeps shown where it is cut, from the first row on
    // (NameInRoom::KeptRole): a pump's own name within its title.
    void SetRowsKept(const QList<QPoint>& kept);
    // -1 when no row is selected.
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row);
    // The selected row's text; empty when none is selected.
    QString Text() const { return currentText(); }
    // The selected row's key; empty when it has none or none is selected.
    QString Key() const { return currentData().toString(); }
    // The row that reads the text exactly; else the first whose text differs
    // only in letter case; -1 when none does.
    int FindRow(const QString& text) const;

signals:
    void Change();

protected:
    // After the rows or the selected row changed through the methods above,
    // also where the popup's signals are blocked.
    virtual void RowsChanged() {}
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A key held with Alt, Ctrl or Meta that would search or step the rows.
    static bool ChoosesWithModifier(const QKeyEvent& event);

    bool quiet_ = false;
};
