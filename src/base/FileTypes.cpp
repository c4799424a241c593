/*
 * Keeps the record-file type in one global pointer, which Initialize fills and TextJSON lends out
 * without giving up ownership.
 */
#include "base/FileTypes.h"

#include <memory>

namespace FileTypes {

namespace {
std::unique_ptr<FileType> pTextJSON;
}

QString FileType::DialogFilter() const
{
    QStringList patterns;
    // Extensions carry their own dot, so ".json" becomes "*.json"; several are set apart by
    // blanks, as Qt's name filters require.
    for (const QString& extension : Extensions) patterns << QStringLiteral("*") + extension;
    return Name + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
}

void Initialize()
{
    auto type = std::make_unique<FileType>();
    type->Name = QStringLiteral("text/json");
    type->Extensions = {QStringLiteral(".json")};
    type->MacType = QStringLiteral("JSON");
    type->MacCreator = QStringLiteral("????");
    // Destroys any earlier type, so a pointer TextJSON gave before is no longer valid.
    pTextJSON = std::move(type);
}

const FileType* TextJSON()
{
    return pTextJSON.get();
}

}  // namespace FileTypes
