#pragma once

#include <QTreeWidget>

// A list of rows to choose from that takes the focus without making a row
// current: Qt would make the first row current, and Down would then select
// the second. The keyboard starts from the row shown selected, or the first.
class ChoiceTree : public QTreeWidget {
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

protected:
    void focusInEvent(QFocusEvent* event) override;
};
