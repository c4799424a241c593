#pragma once

#include "base/PackedTexts.h"
#include "base/SQLiteDatabase.h"

#include <QString>
#include <functional>
#include <optional>

// The drug popups' rows: a first row ("<Select Drug>") with no identifier,
// then each drug's name and identifier, by name as ORDER BY Name sorts
// (PackedTexts::ByteOrder). Every popup takes these very lists, so eight
// popups hold one copy.
struct DrugNameLists {
    PackedTexts Names;
    PackedTexts IDs;

    // Runs a statement and hands each row to the reader, as
    // SQLiteDatabase::SQLEachTextRow does; false when it failed.
    using EachTextRow = std::function<bool(const QString& statement, const SQLiteDatabase::TextRowReader& reader)>;
    // The library's drugs after the first row; nothing when they could not
    // all be read.
    static std::optional<DrugNameLists> Read(const QString& firstRow, const EachTextRow& eachRow);
};
