/*
 * Turns the rows of a dictionary list into strings that tests can compare, and opens nested
 * folders by their keys. The item OpenRow returns is meant to be passed to RowsOf as the parent.
 */
#include "devtools/DictionaryRows.h"

#include "devtools/DictionaryList.h"

#include <QTreeWidget>

QStringList RowsOf(const QTreeWidget& list, const QTreeWidgetItem* parent)
{
    const QTreeWidgetItem* root = parent ? parent : list.invisibleRootItem();
    QStringList rows;
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem* row = root->child(i);
        if (DictionaryList::IsFolder(row)) {
            // The value text is added for a folder too, so a folder that showed a value would not
            // compare equal to "key/".
            rows.append(row->text(0) + u'/' + row->text(1));
        } else {
            rows.append(row->text(0) + QStringLiteral(" = ") + row->text(1));
        }
    }
    return rows;
}

QTreeWidgetItem* OpenRow(QTreeWidget& list, const QStringList& keys)
{
    QTreeWidgetItem* at = list.invisibleRootItem();
    for (const QString& key : keys) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < at->childCount() && !found; ++i) {
            if (at->child(i)->text(0) == key) found = at->child(i);
        }
        // RowsOf takes a null parent as the top level, so a mistyped key yields the top rows
        // there, not an error.
        if (!found) return nullptr;
        // Has to come before the next key is looked for, because a closed folder has no child rows
        // to search.
        found->setExpanded(true);
        at = found;
    }
    return at;
}
