#pragma once

#include "base/FileTypes.h"

#include <QString>

// Asks the user for a file to read or to write. The application hands out
// the file dialogs (FileDialogChooser); tests put in their own answers.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's path; empty when the user cancelled.
    virtual QString OpenFile(const FileTypes::FileType& type) = 0;
    // Proposes the name; a file already there is replaced.
    virtual QString SaveFile(const FileTypes::FileType& type, const QString& proposedName) = 0;

protected:
    FileChooser() = default;
    FileChooser(const FileChooser&) = default;
    FileChooser& operator=(const FileChooser&) = default;
};
