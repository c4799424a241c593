#pragma once

#include "widgets/ChoiceTree.h"

#include <QModelIndex>
#include <gtest/gtest.h>

// The one cell of the column whose text is the name, scrolled into view;
// invalid, failing the test, where no row or more than one shows it.
inline QModelIndex CellShowing(ChoiceTree* list, int column, const QString& name)
{
    const QList<QTreeWidgetItem*> rows = list->findItems(name, Qt::MatchExactly, column);
    EXPECT_EQ(rows.size(), 1) << name.toStdString();
    if (rows.size() != 1) return {};
    const QModelIndex index = list->model()->index(list->indexOfTopLevelItem(rows.first()), column);
    list->scrollTo(index);
    return index;
}
