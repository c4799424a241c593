/*
 * Carries values between a record and the controls of a window, and locks or clears those
 * controls. KindOf sorts each control by its class, and the kind then decides how Show writes it,
 * Collect reads it and SetEditable locks it; controls of no known kind are passed over.
 * PopulateControls sets the caller's record pointer and fills the controls whose object names
 * match the columns. UpdateRecordDictionary writes the controls back into whatever record that
 * pointer then holds.
 */
#include "widgets/RecordBinding.h"

#include "base/NumberText.h"
#include "widgets/DoubleTextField.h"
#include "base/FieldValue.h"
#include "widgets/IntegerPopupMenu.h"
#include "widgets/IntegerTextField.h"
#include "widgets/TextField.h"
#include "widgets/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <stdexcept>

namespace RecordBinding {

namespace {

enum class Kind { Other, IntegerText, DoubleText, Text, TextArea, IntegerPopup, Popup, CheckBox };

// The order matters: qobject_cast also accepts derived classes, so a number field asked first
// whether it is a QLineEdit would count as plain text, and an integer popup asked whether it is a
// QComboBox as an ordinary one.
Kind KindOf(QWidget* control)
{
    if (qobject_cast<IntegerTextField*>(control)) return Kind::IntegerText;
    if (qobject_cast<DoubleTextField*>(control)) return Kind::DoubleText;
    if (qobject_cast<QLineEdit*>(control)) return Kind::Text;
    if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) return Kind::TextArea;
    if (qobject_cast<IntegerPopupMenu*>(control)) return Kind::IntegerPopup;
    if (qobject_cast<QComboBox*>(control)) return Kind::Popup;
    if (qobject_cast<QCheckBox*>(control)) return Kind::CheckBox;
    return Kind::Other;
}

bool IsTextKind(Kind kind)
{
    return kind == Kind::IntegerText || kind == Kind::DoubleText || kind == Kind::Text || kind == Kind::TextArea;
}

QList<QWidget*> ControlsOf(const QWidget* window)
{
    if (!window) throw std::invalid_argument("the record binding was given no window");
    return WindowControls::Of(window);
}

// Visits every bound control of the window in its order.
void ForEachBound(const QWidget* window, const std::function<void(QWidget*, Kind)>& visit)
{
    for (QWidget* control : ControlsOf(window)) {
        const Kind kind = KindOf(control);
        if (kind != Kind::Other) visit(control, kind);
    }
}

// Text controls become read-only instead of disabled, so their text can still be selected and
// copied. The other kinds have no such state here and are disabled.
void SetEditable(QWidget* control, Kind kind, bool editable)
{
    if (!IsTextKind(kind)) {
        control->setEnabled(editable);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->setReadOnly(!editable);
    } else if (auto* area = qobject_cast<QTextEdit*>(control)) {
        area->setReadOnly(!editable);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setReadOnly(!editable);
    }
}

void SetAreaText(QWidget* control, const QString& text)
{
    if (auto* area = qobject_cast<QTextEdit*>(control)) area->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) plain->setPlainText(text);
}

QString AreaText(QWidget* control)
{
    if (auto* area = qobject_cast<QTextEdit*>(control)) return area->toPlainText();
    // The unchecked cast relies on the kind: a TextArea that is no QTextEdit can only be a
    // QPlainTextEdit.
    return static_cast<QPlainTextEdit*>(control)->toPlainText();
}

// The kind must be the one KindOf gave for this very control, since the casts below are not
// checked.
void Show(QWidget* control, Kind kind, const QVariant& value)
{
    switch (kind) {
    case Kind::IntegerText:
        static_cast<IntegerTextField*>(control)->setValue(FieldValue::Integer(value));
        break;
    case Kind::DoubleText:
        static_cast<DoubleTextField*>(control)->setValue(FieldValue::Double(value));
        break;
    case Kind::Text:
        TextField::Write(static_cast<QLineEdit*>(control), FieldValue::Text(value));
        break;
    case Kind::TextArea:
        SetAreaText(control, FieldValue::Text(value));
        break;
    case Kind::IntegerPopup: {
        // A number no row has shows the second row.
        const std::int32_t row = PopupMenuIndex(control, value);
        static_cast<QComboBox*>(control)->setCurrentIndex(row == -1 ? 1 : row);
        break;
    }
    case Kind::Popup:
        // Here -1 is passed on, so a text no row has leaves the popup with nothing selected.
        static_cast<QComboBox*>(control)->setCurrentIndex(PopupMenuIndex(control, value));
        break;
    case Kind::CheckBox:
        static_cast<QCheckBox*>(control)->setChecked(FieldValue::Boolean(value));
        break;
    case Kind::Other:
        break;
    }
}

QVariant Collect(QWidget* control, Kind kind)
{
    switch (kind) {
    case Kind::IntegerText:
        return QVariant(qint32(static_cast<IntegerTextField*>(control)->value()));
    case Kind::DoubleText:
        return QVariant(static_cast<DoubleTextField*>(control)->value());
    case Kind::Text:
        return QVariant(static_cast<QLineEdit*>(control)->text());
    case Kind::TextArea:
        return QVariant(AreaText(control));
    case Kind::IntegerPopup:
        // Integer popups store the row counted from 1: the third row, index 2, gives 3, and no
        // selection, index -1, gives 0. PopupMenuIndex takes the 1 off again.
        return QVariant(qint32(static_cast<QComboBox*>(control)->currentIndex() + 1));
    case Kind::Popup: {
        auto* popup = static_cast<QComboBox*>(control);
        return QVariant(popup->currentIndex() < 0 ? QString() : popup->itemText(popup->currentIndex()));
    }
    case Kind::CheckBox:
        return QVariant(static_cast<QCheckBox*>(control)->isChecked());
    case Kind::Other:
        break;
    }
    return {};
}

}  // namespace

// An empty list holds no name, so an empty except leaves no control out, and empty keys lock
// nothing.
bool ControlIsIn(const QString& name, const QStringList& names)
{
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void EnableEditControls(QWidget* window, bool enable, const QStringList& except)
{
    ForEachBound(window, [&](QWidget* control, Kind kind) {
        // isHidden() tells of the control itself, not its parents: one in a window not yet shown
        // is still set, while one hidden on purpose keeps its state.
        if (control->isHidden() || ControlIsIn(control->objectName(), except)) return;
        SetEditable(control, kind, enable);
    });
}

// Here the names choose the controls to act on, where EnableEditControls skips them. Both set the
// same state, so the later call wins: enabling everything without naming the keys in except
// unlocks them again.
void KeyControlsLock(QWidget* window, bool lock, const QStringList& keys)
{
    ForEachBound(window, [&](QWidget* control, Kind kind) {
        if (control->isHidden() || !ControlIsIn(control->objectName(), keys)) return;
        SetEditable(control, kind, !lock);
    });
}

// Hidden controls are cleared too, unlike in the methods that lock or collect.
void ClearEditControls(QWidget* window)
{
    ForEachBound(window, [](QWidget* control, Kind kind) {
        switch (kind) {
        case Kind::IntegerText:
        case Kind::DoubleText:
        case Kind::Text:
            // Number fields are emptied as text, so they end up blank instead of showing a number.
            static_cast<QLineEdit*>(control)->setText(QString());
            break;
        case Kind::TextArea:
            SetAreaText(control, QString());
            break;
        case Kind::IntegerPopup:
        case Kind::Popup:
            // Selects the first row, not none; a popup without rows stays at -1.
            static_cast<QComboBox*>(control)->setCurrentIndex(0);
            break;
        case Kind::CheckBox:
            static_cast<QCheckBox*>(control)->setChecked(false);
            break;
        case Kind::Other:
            break;
        }
    });
}

void PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records, const QString& key)
{
    // An empty key leaves the record pointer and the controls as they were, and the window is not
    // even looked at.
    if (key.isEmpty()) return;
    const QList<QWidget*> controls = ControlsOf(window);
    // Thrown before the caller's pointer is set, so after an unknown key it still holds the
    // earlier record.
    if (!records.Contains(key)) throw std::out_of_range("no record has the identifier " + key.toStdString());
    record = records.Value(key);
    // A pointer of its own keeps the loop on this record even if a change handler sets the
    // caller's pointer to another.
    const RecordPtr shown = record;
    // A null record stored under the key still reaches the caller's pointer, but the controls keep
    // what they showed.
    if (!shown) return;
    for (qsizetype i = 0; i < shown->Count(); ++i) {
        // Copies: a change handler of a control may touch the record.
        const QString column = shown->KeyAt(i);
        const QVariant value = shown->ValueAt(i);
        // Goes through all controls for each column, so several of the same name all show the
        // value. A control that no column names keeps its earlier content.
        for (QWidget* control : controls) {
            const Kind kind = KindOf(control);
            if (kind == Kind::Other || control->objectName().compare(column, Qt::CaseInsensitive) != 0) continue;
            Show(control, kind, value);
        }
    }
}

RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr& record, const QStringList& except)
{
    RecordDictionary collected;
    ForEachBound(window, [&](QWidget* control, Kind kind) {
        if (control->isHidden() || ControlIsIn(control->objectName(), except)) return;
        // Checked only once there is a control to collect, so a window with none returns an empty
        // dictionary even without a record.
        if (!record) throw std::invalid_argument("there is no record to collect the controls into");
        const QVariant value = Collect(control, kind);
        record->SetValue(control->objectName(), value);
        collected.SetValue(control->objectName(), value);
    });
    return collected;
}

std::int32_t PopupMenuIndex(QWidget* control, const QVariant& value)
{
    if (auto* integerPopup = qobject_cast<IntegerPopupMenu*>(control)) {
        const std::int32_t n = value.typeId() == QMetaType::QString
            ? ToInt32(NumberText::LeadingNumber(value.toString()))
            : ToInt32(value.toDouble());
        // Numbers count rows from 1: with 5 rows, 3 gives row 2, while 0 and 6 give -1.
        return n >= 1 && n <= integerPopup->count() ? n - 1 : -1;
    }
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        // A double is turned into text by NumberText before it is compared with the rows, not by
        // QVariant's own conversion.
        const QString text = value.typeId() == QMetaType::Double ? NumberText::FromDouble(value.toDouble())
                                                                 : value.toString();
        for (int row = 0; row < popup->count(); ++row) {
            // The first match from the top wins where rows differ only in letter case.
            if (popup->itemText(row).compare(text, Qt::CaseInsensitive) == 0) return row;
        }
        return -1;
    }
    // A control that is no popup, or a null one, gives 0, not the -1 that means no row matched.
    return 0;
}

}  // namespace RecordBinding
