#include "dialogs/FilePrintDialog.h"

#include "base/WholeFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>

FilePrintDialog::FilePrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
{
    // The system's Print checks its fields, the output file opened among
    // them, before the dialog's accept: the name is looked at ahead of that.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &FilePrintDialog::PrintChosen);
    }
}

void FilePrintDialog::PrintChosen()
{
    if (Refused()) return;
    // On to the system's own checks; where it has none by that name, to accept.
    if (!QMetaObject::invokeMethod(this, "_q_checkFields")) QPrintDialog::accept();
}

bool FilePrintDialog::Refused()
{
    const QString refusal = Refusal(OutputFile());
    if (refusal.isEmpty()) return false;
    QMessageBox::warning(this, windowTitle(), refusal);
    return true;
}

QString FilePrintDialog::OutputFile() const
{
    // The dialog's own field, enabled only while a file is the printer.
    const auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
    return field && field->isEnabled() ? field->text().trimmed() : QString();
}

QString FilePrintDialog::Refusal(const QString& file)
{
    if (file.isEmpty()) return {};
    // Looked at, never opened; a link is judged by what it leads to, and a
    // link to nothing would make a file wherever it points.
    const WholeFile::Look look = WholeFile::LookAt(file);
    QString reason;
    if (look.kind == WholeFile::Look::Kind::NotOrdinary) reason = QStringLiteral("The file is not an ordinary file.");
    else if (look.kind == WholeFile::Look::Kind::DanglingLink)
        reason = QStringLiteral("The file is a link to \"%1\", which is not there.")
                     .arg(QDir::toNativeSeparators(QFile::symLinkTarget(file)));
    else return {};
    return QStringLiteral("The report cannot be written to \"%1\".\n").arg(QDir::toNativeSeparators(file)) + reason;
}

void FilePrintDialog::accept()
{
    if (!Refused()) QPrintDialog::accept();
}
