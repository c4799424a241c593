/*
 * Runs the page setup and print dialogs through the modal loop and turns a confirmed print dialog
 * into a started job.
 */
#include "printing/PrintPlatform.h"

#include "dialogs/FilePrintDialog.h"
#include "widgets/ModalLoop.h"
#include "printing/PageSurface.h"

#include <QPageSetupDialog>
#include <QPrinter>

std::shared_ptr<QPrinter> PrintPlatform::NewPageSetup()
{
    return std::make_shared<QPrinter>();
}

bool PrintPlatform::PageSetupDialog(QPrinter& setup, QWidget* parent)
{
    QPageSetupDialog dialog(&setup, parent);
    return loop_.RunModal(dialog) == QDialog::Accepted;
}

std::shared_ptr<PageSurface> PrintPlatform::PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget* parent)
{
    // The dialog and the job share this one printer object. A given setup is used itself, not a
    // copy, while a new one is not handed back as the shared setup.
    const std::shared_ptr<QPrinter> printer = setup ? setup : NewPageSetup();
    FilePrintDialog dialog(printer.get(), parent);
    if (loop_.RunModal(dialog) != QDialog::Accepted) return nullptr;
    return StartJob(printer, parent);
}

std::shared_ptr<PageSurface> PrintPlatform::StartJob(const std::shared_ptr<QPrinter>& printer, QWidget* parent)
{
    // Creating the surface is what starts the job, so a refusal shows only afterwards.
    auto surface = std::make_shared<PageSurface>(printer);
    if (surface->IsActive()) return surface;
    FilePrintDialog::TellNotStarted(loop_, *printer, parent);
    return nullptr;
}
