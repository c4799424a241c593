#include "devtools/DictionaryList.h"

#include "base/FieldValue.h"
#include "base/JSONValue.h"
#include "base/RecordsByID.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <optional>

namespace {

bool IsList(const QVariant& value)
{
    return JSONValue::IsArray(value) || value.typeId() == QMetaType::QStringList;
}

// The members of a dictionary value, whether it is a JSON object or a shared
// record. The copy shares the members; nothing is duplicated.
std::optional<RecordDictionary> AsDictionary(const QVariant& value)
{
    if (JSONValue::IsObject(value)) return value.value<RecordDictionary>();
    if (value.metaType() == QMetaType::fromType<RecordPtr>()) {
        if (const RecordPtr record = value.value<RecordPtr>()) return *record;
    }
    return std::nullopt;
}

// One step down: a dictionary's value under the key, or a list's item at the
// decimal position; an empty value when there is none.
QVariant Member(const QVariant& container, const QString& step)
{
    if (const std::optional<RecordDictionary> dictionary = AsDictionary(container)) return dictionary->Value(step);
    if (IsList(container)) {
        bool isPosition = false;
        const int position = step.toInt(&isPosition);
        const QVariantList items = container.toList();
        if (isPosition && position >= 0 && position < items.size()) return items.at(position);
    }
    return {};
}

}  // namespace

DictionaryList::DictionaryList(QWidget* parent) : ListBox(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeWidget::itemExpanded, this, &DictionaryList::Event_ExpandRow);
    connect(this, &QTreeWidget::itemCollapsed, this, &DictionaryList::Event_CollapseRow);
    Event_Open();
}

void DictionaryList::Event_Open()
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    setHeaderHidden(false);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    // The key column 300 wide, the value column taking the rest.
    header()->setStretchLastSection(true);
    setColumnWidth(0, 300);
}

bool DictionaryList::IsContainer(const QVariant& value)
{
    return IsList(value) || AsDictionary(value).has_value();
}

bool DictionaryList::IsFolder(const QTreeWidgetItem* row)
{
    return row && row->data(0, TagRole).canConvert<FolderReference>()
        && row->data(0, TagRole).value<FolderReference>().Root;
}

QVariant DictionaryList::FolderContents(const QTreeWidgetItem* row)
{
    if (!IsFolder(row)) return {};
    const FolderReference folder = row->data(0, TagRole).value<FolderReference>();
    QVariant contents = JSONValue::FromObject(*folder.Root);
    for (const QString& step : folder.Path) contents = Member(contents, step);
    return IsContainer(contents) ? contents : QVariant();
}

void DictionaryList::set(Dictionary dictionary)
{
    set(std::move(dictionary), QVariant());
}

void DictionaryList::set(Dictionary dictionary, const QVariant& exclude)
{
    DeleteAllRows();
    if (!dictionary) return;
    const bool excluding = exclude.isValid();
    const QString excluded = FieldValue::Text(exclude);
    for (const QString& key : dictionary->Keys()) {
        if (excluding && key.compare(excluded, Qt::CaseInsensitive) == 0) continue;
        AddValueRow(nullptr, key, dictionary->Value(key), {dictionary, {key}});
    }
}

void DictionaryList::AddValueRow(QTreeWidgetItem* parent, const QString& key, const QVariant& value,
                                 const FolderReference& folder)
{
    auto* row = new QTreeWidgetItem();
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    row->setText(0, key);
    if (IsContainer(value)) {
        row->setData(0, TagRole, QVariant::fromValue(folder));
        // An empty container is a folder as well.
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    } else {
        row->setText(1, FieldValue::Text(value));
    }
    // Added without a parent first, so the selection is not touched.
    if (parent) parent->addChild(row);
    else addTopLevelItem(row);
}

void DictionaryList::Event_ExpandRow(QTreeWidgetItem* row)
{
    if (!row) return;
    // Opened again without closing: built afresh rather than twice.
    if (row->childCount() > 0) Event_CollapseRow(row);
    const QVariant contents = FolderContents(row);
    if (!contents.isValid()) return;
    const FolderReference folder = row->data(0, TagRole).value<FolderReference>();
    auto below = [&folder](const QString& step) { return FolderReference{folder.Root, folder.Path + QStringList{step}}; };
    if (const std::optional<RecordDictionary> dictionary = AsDictionary(contents)) {
        for (const QString& key : dictionary->Keys()) AddValueRow(row, key, dictionary->Value(key), below(key));
        return;
    }
    const QVariantList items = contents.toList();
    for (int position = 0; position < items.size(); ++position) {
        const QString label = QString::number(position);
        AddValueRow(row, label, items.at(position), below(label));
    }
}

void DictionaryList::Event_CollapseRow(QTreeWidgetItem* row)
{
    if (!row || row->childCount() == 0) return;
    QTreeWidgetItem* const selected = selectedItems().value(0);
    bool selectedGoes = false;
    for (QTreeWidgetItem* up = selected ? selected->parent() : nullptr; up; up = up->parent()) {
        if (up == row) selectedGoes = true;
    }
    {
        const QSignalBlocker quiet(this);
        qDeleteAll(row->takeChildren());
        // Qt makes the folder current, and so selected, when the current row
        // goes; the list selects nothing by itself.
        if (selectedGoes || !selected) clearSelection();
        else if (!selected->isSelected()) setCurrentItem(selected);
    }
    // Taking the selected row away is one change, as emptying the list is.
    if (selectedGoes) emit Change();
}
