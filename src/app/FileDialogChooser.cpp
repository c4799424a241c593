/*
 * Builds a fresh modal dialog for each request, starting in the home folder and filtered by the
 * file type. Run turns both a cancel and an empty selection into an empty path.
 */
#include "app/FileDialogChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

QString Run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// Drops the extension's first character, so ".csv" gives "csv". A type without extensions gives an
// empty suffix, and Qt then adds none.
QString Suffix(const FileTypes::FileType& type)
{
    return type.Extensions.isEmpty() ? QString() : type.Extensions.first().mid(1);
}

}  // namespace

QString FileDialogChooser::OpenFile(const FileTypes::FileType& type)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), QDir::homePath(), type.DialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

QString FileDialogChooser::SaveFile(const FileTypes::FileType& type, const QString& proposedName)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), QDir::homePath(), type.DialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without the extension still makes a record file.
    dialog.setDefaultSuffix(Suffix(type));
    dialog.selectFile(proposedName);
    return Run(dialog);
}
