#pragma once

#include "base/RecordDictionary.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// JSON values, as the reader gives them and the writer takes them, are
// QVariants:
//
//   JSON            QVariant holding
//   null            nothing: QVariant() (a std::nullptr_t is written as null too)
//   true, false     bool
//   integer         int within the 32-bit range, qlonglong within the 64-bit
//                   range, double beyond it (no fraction and no exponent)
//   other number    double
//   string          QString (UTF-8 in the text, UTF-16 here)
//   array           QVariantList; its first item has index 0
//   object          RecordDictionary made with Qt::CaseSensitive: members in
//                   the order of the text, names matched exactly
//
// The writer also takes a case-insensitive RecordDictionary, a RecordPtr, a
// QStringList, uint, qulonglong and float; it refuses everything else.
namespace JSONValue {

// How the member names of an object match.
inline constexpr Qt::CaseSensitivity ObjectKeyMatch = Qt::CaseSensitive;
// An empty JSON object.
inline RecordDictionary NewObject() { return RecordDictionary(ObjectKeyMatch); }

inline bool IsObject(const QVariant& value) { return value.metaType() == QMetaType::fromType<RecordDictionary>(); }
inline bool IsArray(const QVariant& value) { return value.typeId() == QMetaType::QVariantList; }
inline QVariant FromObject(const RecordDictionary& object) { return QVariant::fromValue(object); }

// The value's text form, as the record files and the flat reader take it:
// a string as it is, null as the empty text, true and false as "true" and
// "false", a number as its shortest text (NumberText), an object or array as
// its compact JSON text.
QString Text(const QVariant& value);

}  // namespace JSONValue
