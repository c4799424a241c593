#pragma once

#include <QTreeWidget>
#include <memory>

// The yardstick of the drug library's list: a plain tree of its size with
// its five columns, the identifier's hidden.
inline std::unique_ptr<QTreeWidget> PlainDrugTree()
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->resize(472, 139);
    tree->setColumnCount(5);
    tree->setHeaderLabels({QStringLiteral("DrugID"), QStringLiteral("Name"), QStringLiteral("Starting Dose (mg/day)"),
                           QStringLiteral("Max Dose (mg/day)"), QStringLiteral("Max Conc (mg/ml)")});
    tree->setColumnHidden(0, true);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    return tree;
}
