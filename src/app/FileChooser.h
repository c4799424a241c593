#pragma once

#include "records/FileTypes.h"

#include <QString>

// The dialogs that ask for a file to read or to write; tests replace it so no
// native dialog opens.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's path; empty when the user cancelled.
    virtual QString OpenFile(const FileTypes::FileType& type);
    // Proposes the name in the dialog; a file already there is replaced.
    virtual QString SaveFile(const FileTypes::FileType& type, const QString& proposedName);
};
