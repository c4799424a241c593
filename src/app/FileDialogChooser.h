#pragma once

#include "data/FileChooser.h"

// The system's open and save dialogs, over the active window.
class FileDialogChooser : public FileChooser {
public:
    QString OpenFile(const FileTypes::FileType& type) override;
    QString SaveFile(const FileTypes::FileType& type, const QString& proposedName) override;
};
