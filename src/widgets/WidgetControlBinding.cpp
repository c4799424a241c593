/*
 * Passes each call of the ControlBinding interface on to the RecordBinding function of the same
 * name, with its arguments unchanged and no state kept between calls.
 */
#include "widgets/WidgetControlBinding.h"

#include "widgets/RecordBinding.h"

bool WidgetControlBinding::ControlIsIn(const QString& name, const QStringList& names)
{
    return RecordBinding::ControlIsIn(name, names);
}

void WidgetControlBinding::EnableEditControls(QWidget* window, bool enable, const QStringList& except)
{
    RecordBinding::EnableEditControls(window, enable, except);
}

void WidgetControlBinding::KeyControlsLock(QWidget* window, bool lock, const QStringList& keys)
{
    RecordBinding::KeyControlsLock(window, lock, keys);
}

void WidgetControlBinding::ClearEditControls(QWidget* window)
{
    RecordBinding::ClearEditControls(window);
}

void WidgetControlBinding::PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records,
                                            const QString& key)
{
    // The record goes through by reference, so it is the caller's own pointer that is set to the
    // found entry; an exception for an unknown key reaches the caller too.
    RecordBinding::PopulateControls(window, record, records, key);
}

RecordDictionary WidgetControlBinding::UpdateRecordDictionary(QWidget* window, RecordPtr& record,
                                                              const QStringList& except)
{
    return RecordBinding::UpdateRecordDictionary(window, record, except);
}
