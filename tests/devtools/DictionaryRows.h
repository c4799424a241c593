#pragma once

#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// The rows of a dictionary list as text: "key = value" for a leaf row and
// "key/" for a folder, in the order shown; the top level when parent is null.
QStringList RowsOf(const QTreeWidget& list, const QTreeWidgetItem* parent = nullptr);
// The row reached by the keys from the top level, opening every folder on the
// way (the last one too); null when a key is not there.
QTreeWidgetItem* OpenRow(QTreeWidget& list, const QStringList& keys);
