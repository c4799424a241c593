#include "dialogs/FilePrintDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

FilePrintDialog::FilePrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {}

QString FilePrintDialog::OutputFile() const
{
    // The dialog's own field, enabled only while a file is the printer.
    const auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
    return field && field->isEnabled() ? field->text().trimmed() : QString();
}

QString FilePrintDialog::Refusal(const QString& file)
{
    if (file.isEmpty()) return {};
    // Looked at, never opened; a link is judged by what it leads to.
    const QFileInfo info(file);
    if (!info.exists() || info.isFile()) return {};
    return QStringLiteral("The report cannot be written to \"%1\".\nThe file is not an ordinary file.")
        .arg(QDir::toNativeSeparators(file));
}

void FilePrintDialog::accept()
{
    if (const QString refusal = Refusal(OutputFile()); !refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refusal);
        return;
    }
    QPrintDialog::accept();
}
