#include "widgets/PopupMenu.h"

#include "widgets/PopupRows.h"

#include <QKeyEvent>
#include <QWheelEvent>

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent)
{
    setModel(new PopupRows(this));
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_) emit Change();
    });
}

void PopupMenu::AddRow(const QString& text, const QString& key)
{
    AddRows({text}, {key});
}

void PopupMenu::AddRows(const QStringList& texts, const QStringList& keys)
{
    AddRows(PackedTexts(texts), PackedTexts(keys));
}

void PopupMenu::AddRows(const PackedTexts& texts, const PackedTexts& keys)
{
    if (texts.isEmpty()) return;
    const int selected = currentIndex();
    quiet_ = true;
    // One insertion tells the list and its view once, not once a row.
    if (auto* rows = qobject_cast<PopupRows*>(model())) {
        rows->Append(texts, keys);
    } else {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString key = keys.value(i);
            addItem(texts.value(i), key.isEmpty() ? QVariant() : QVariant(key));
        }
    }
    if (selected < 0) setCurrentIndex(-1);
    quiet_ = false;
    RowsChanged();
}

void PopupMenu::SetRowsKept(const QList<QPoint>& kept)
{
    if (auto* rows = qobject_cast<PopupRows*>(model())) rows->SetKept(kept);
    RowsChanged();
}

void PopupMenu::DeleteAllRows()
{
    clear();
    RowsChanged();
}

void PopupMenu::SetListIndex(int row)
{
    // A row that is not there selects nothing and changes nothing.
    if (row < -1 || row >= count() || row == currentIndex()) return;
    setCurrentIndex(row);
    RowsChanged();
}

int PopupMenu::FindRow(const QString& text) const
{
    // Two drugs may differ only in letter case: the one named exactly wins.
    if (const auto* rows = qobject_cast<const PopupRows*>(model())) {
        const qsizetype exact = rows->Texts().indexOf(text);
        if (exact >= 0) return int(exact);
    }
    int sameLetters = -1;
    for (int row = 0; row < count(); ++row) {
        const QString shown = itemText(row);
        if (shown == text) return row;
        if (sameLetters < 0 && shown.compare(text, Qt::CaseInsensitive) == 0) sameLetters = row;
    }
    return sameLetters;
}

bool PopupMenu::ChoosesWithModifier(const QKeyEvent& event)
{
    if (!(event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) return false;
    // Alt+Down only opens the list; choosing in it still takes a plain key.
    return !(event.key() == Qt::Key_Down && (event.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier);
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    // Alt+H is a menu's letter, not the first letter of Hydromorphone.
    if (ChoosesWithModifier(*event)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PopupMenu::wheelEvent(QWheelEvent* event)
{
    // Left to the window, which scrolls where the screen is small.
    event->ignore();
}
