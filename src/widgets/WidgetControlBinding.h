#pragma once

#include "data/ControlBinding.h"

// The binding of the windows' own controls (RecordBinding), as the
// application hands it to the database helper.
class WidgetControlBinding : public ControlBinding {
public:
    bool ControlIsIn(const QString& name, const QStringList& names) override;
    void EnableEditControls(QWidget* window, bool enable, const QStringList& except) override;
    void KeyControlsLock(QWidget* window, bool lock, const QStringList& keys) override;
    void ClearEditControls(QWidget* window) override;
    void PopulateControls(QWidget* window, RecordPtr& record, const RecordsByID& records, const QString& key) override;
    RecordDictionary UpdateRecordDictionary(QWidget* window, RecordPtr& record, const QStringList& except) override;
};
