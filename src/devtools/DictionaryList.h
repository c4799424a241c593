#pragma once

#include "widgets/ListBox.h"
#include "base/RecordDictionary.h"

#include <QStringList>
#include <QVariant>
#include <memory>

class QTreeWidgetItem;

// The developer windows' two-column list of a dictionary: one row per key,
// with every nested dictionary or list as a folder that is filled when it is
// opened and emptied when it is closed. Everything it shows lives in its rows.
//
// A folder row stands for its container by reference: it keeps the dictionary
// that was shown alive and the way from it to the container, and reads the
// container afresh at every opening.
class DictionaryList : public ListBox {
    Q_OBJECT

public:
    using Dictionary = std::shared_ptr<const RecordDictionary>;

    // What the Key cell of a folder row holds (its tag, under TagRole).
    struct FolderReference {
        Dictionary Root;
        // Keys of dictionaries and decimal positions in lists, from the root.
        QStringList Path;
    };
    static constexpr int TagRole = Qt::UserRole;

    explicit DictionaryList(QWidget* parent = nullptr);

    // Replaces every row by the dictionary's keys in its order; null leaves
    // the list empty. An exclude value leaves out the top-level key whose
    // text is its text, ignoring letter case.
    void set(Dictionary dictionary);
    void set(Dictionary dictionary, const QVariant& exclude);

    void Event_Open();
    // Adds the members of the folder's container beneath it.
    void Event_ExpandRow(QTreeWidgetItem* row);

    static bool IsFolder(const QTreeWidgetItem* row);
    // The folder's container as it is now: a dictionary or a list; an empty
    // value for a leaf row or a container that is no longer there.
    static QVariant FolderContents(const QTreeWidgetItem* row);
    // Whether the value opens as a folder: a dictionary (a JSON object or a
    // shared record) or a list.
    static bool IsContainer(const QVariant& value);

private:
    void Event_CollapseRow(QTreeWidgetItem* row);
    // Appends a row under parent (the top level when null).
    void AddValueRow(QTreeWidgetItem* parent, const QString& key, const QVariant& value,
                     const FolderReference& folder);
};

Q_DECLARE_METATYPE(DictionaryList::FolderReference)
