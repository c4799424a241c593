#include "data/DrugNameLists.h"

std::optional<DrugNameLists> DrugNameLists::Read(const QString& firstRow, const EachTextRow& eachRow)
{
    DrugNameLists read;
    read.Names.append(firstRow);
    read.IDs.append(QString());
    // Read straight into packed lists: no row of the library is held as a
    // text of its own. Sorted here as ORDER BY Name sorts, by the name's
    // bytes: SQLite's sorter would hold every row once more, and past a
    // megabyte write it to a file when the connection keeps few pages.
    const bool readAll = eachRow(QStringLiteral("SELECT DrugID, Name from Drugs"), [&read](const QList<QByteArrayView>& row) {
        read.IDs.AppendFromUtf8(row.at(0));
        read.Names.AppendFromUtf8(row.at(1));
    });
    if (!readAll) return std::nullopt;
    const QList<qsizetype> order = read.Names.ByteOrder(1);
    return DrugNameLists {read.Names.InOrder(order), read.IDs.InOrder(order)};
}
