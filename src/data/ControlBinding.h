#pragma once

#include "base/RecordsByID.h"

#include <QStringList>

class QWidget;

// A window's controls bound to a record's columns by name, as the database
// helper hands the binding on; the window is only passed through.
class ControlBinding {
public:
    virtual ~ControlBinding() = default;

    // True when an entry of the names equals the name, ignoring letter case.
    virtual bool ControlIsIn(const QString& name, const QStringList& names) = 0;
    // Every visible bound control not named in except editable (or not).
    virtual void EnableEditControls(QWidget* window, bool enable, const QStringList& except) = 0;
    // Every visible bound control named in keys locked (or unlocked).
    virtual void KeyControlsLock(QWidget* window, bool lock, const QStringList& keys) = 0;
    // Every bound control emptied.
    virtual void ClearEditControls(QWidget* window) = 0;
    // The record slot pointed at the records' entry for the key, and its
    // columns shown in the controls of their names.
    virtual void PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records,
                                  const QString& key) = 0;
    // The values of the visible bound controls not named in except, written
    // into the record and returned.
    virtual RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr& record, const QStringList& except) = 0;

protected:
    ControlBinding() = default;
    ControlBinding(const ControlBinding&) = default;
    ControlBinding& operator=(const ControlBinding&) = default;
};
