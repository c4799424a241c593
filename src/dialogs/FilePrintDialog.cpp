#include "dialogs/FilePrintDialog.h"

#include "base/WholeFile.h"
#include "widgets/ModalLoop.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QLineEdit* FileField(const QPrintDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
}

QString CannotBeWritten(const QString& file)
{
    return QStringLiteral("The report cannot be written to \"%1\".").arg(QDir::toNativeSeparators(file));
}

}  // namespace

FilePrintDialog::FilePrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
{
    // The system's Print checks its fields, the output file opened among
    // them, before the dialog's accept: the name is looked at ahead of that.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this, &FilePrintDialog::PrintChosen);
    }
    // The folder of the file the dialog proposes, or of the printer's last one.
    const QLineEdit* field = FileField(*this);
    const QString proposed = field ? field->text().trimmed() : QString();
    shownFolder_ = QDir::isAbsolutePath(proposed) ? QFileInfo(proposed).absolutePath() : QDir::homePath();
}

void FilePrintDialog::PrintChosen()
{
    MakeOutputFileWhole();
    if (Refused()) return;
    // On to the system's own checks; where it has none by that name, to accept.
    if (!QMetaObject::invokeMethod(this, "_q_checkFields")) QPrintDialog::accept();
}

void FilePrintDialog::MakeOutputFileWhole()
{
    QLineEdit* field = FileField(*this);
    if (!field || !field->isEnabled()) return;
    const QString whole = QDir::toNativeSeparators(WholePath(field->text().trimmed(), shownFolder_));
    if (whole != field->text()) field->setText(whole);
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
    const QLineEdit* field = FileField(*this);
    return field && field->isEnabled() ? field->text().trimmed() : QString();
}

QString FilePrintDialog::WholePath(const QString& name, const QString& folder)
{
    if (name.isEmpty()) return {};
    QString path = QDir::fromNativeSeparators(name);
    if (path == u'~' || path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
    else if (QDir::isRelativePath(path)) path = QDir(folder).filePath(path);
    return QDir::cleanPath(path);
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
    else if (look.kind == WholeFile::Look::Kind::Failed) reason = look.reason;
    if (!reason.isEmpty()) return CannotBeWritten(file) + u'\n' + reason;

    // Opened for writing as the job would open it, but neither emptied nor
    // left behind: a file made here is taken away again.
    const bool made = look.kind == WholeFile::Look::Kind::Missing;
    WholeFile::Look opened;
    const int fd = WholeFile::OpenOrdinary(file, O_WRONLY | (made ? O_CREAT | O_EXCL : 0), &opened, 0644);
    if (fd >= 0) {
        ::close(fd);
        if (made) QFile::remove(file);
        return {};
    }
    if (opened.kind == WholeFile::Look::Kind::NotOrdinary) reason = QStringLiteral("The file is not an ordinary file.");
    else if (!opened.reason.isEmpty()) reason = opened.reason;
    else reason = QString::fromLocal8Bit(std::strerror(opened.error ? opened.error : ENOENT));
    return CannotBeWritten(file) + u'\n' + reason;
}

QString FilePrintDialog::NotStarted(QPrinter& printer)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        if (printer.printerName().isEmpty()) return QStringLiteral("The report could not be sent to the printer.");
        return QStringLiteral("The report could not be sent to the printer \"%1\".").arg(printer.printerName());
    }
    const QString refusal = Refusal(QFileInfo(file).absoluteFilePath());
    return refusal.isEmpty() ? CannotBeWritten(QFileInfo(file).absoluteFilePath()) : refusal;
}

void FilePrintDialog::TellNotStarted(ModalLoop& loop, QPrinter& printer, QWidget* parent)
{
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Print"), NotStarted(printer), QMessageBox::Ok, parent);
    loop.RunModal(warning);
}

void FilePrintDialog::accept()
{
    MakeOutputFileWhole();
    if (!Refused()) QPrintDialog::accept();
}
