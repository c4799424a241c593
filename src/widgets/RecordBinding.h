#pragma once

#include "base/RecordsByID.h"

#include <QStringList>
#include <QVariant>
#include <cstdint>

class QWidget;

// Window controls bound to record columns by name. A bound control is a
// registered control (WindowControls) of one of seven kinds, tested in this
// order: IntegerTextField, DoubleTextField, text field, text area,
// IntegerPopupMenu, popup menu, check box. Its object name is the column's
// name, compared without regard to letter case. Every other control is
// passed over. "Visible" means the control itself is not hidden.
namespace RecordBinding {

// True when an entry of the names equals the name, ignoring letter case.
bool ControlIsIn(const QString& name, const QStringList& names);
// Every visible bound control not named in except: text controls editable
// (or read-only), choice controls enabled (or disabled).
void EnableEditControls(QWidget* window, bool enable, const QStringList& except);
// Every visible bound control named in keys: text controls read-only (or
// editable), choice controls disabled (or enabled).
void KeyControlsLock(QWidget* window, bool lock, const QStringList& keys);
// Every bound control, hidden ones too: empty text, first row, unticked.
void ClearEditControls(QWidget* window);
// Points the record slot at the records' entry for the key (shared, not
// copied) and shows each of its columns in every bound control of that name.
// An empty key changes nothing; an unknown key throws before any change.
void PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records, const QString& key);
// Writes the value of every visible bound control not named in except into
// the record, and returns those values alone, keyed by the controls' names.
// Throws when there is a value to collect and no record.
RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr& record, const QStringList& except);
// The row of a popup that shows the value: for an IntegerPopupMenu the
// number's row (a text read by its leading number), for another popup the
// row whose text equals the value's, ignoring case (a double by its shortest
// text); -1 when no row does, 0 for a control that is no popup.
std::int32_t PopupMenuIndex(QWidget* control, const QVariant& value);

}  // namespace RecordBinding
