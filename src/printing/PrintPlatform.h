#pragma once

#include <memory>

class ModalLoop;
class PageSurface;
class QPrinter;
class QWidget;

// The printer's dialogs; tests replace it so that no dialog opens and the
// pages go to a PDF file.
class PrintPlatform {
public:
    // The dialogs run through the loop.
    explicit PrintPlatform(ModalLoop& loop) : loop_(loop) {}
    virtual ~PrintPlatform() = default;
    // A page setup on the platform's default settings.
    virtual std::shared_ptr<QPrinter> NewPageSetup();
    // True when the user confirmed; the setup keeps what the dialog left in it.
    virtual bool PageSetupDialog(QPrinter& setup, QWidget* parent);
    // The print dialog on the setup (the default settings when there is
    // none); the first page of the job (StartJob), or null when the user
    // cancelled or the job did not start.
    virtual std::shared_ptr<PageSurface> PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget* parent);
    // The first page of a job on the printer; null, once the user is told
    // why in a warning (the file that could not be written and the reason),
    // when the printer refused to start it.
    std::shared_ptr<PageSurface> StartJob(const std::shared_ptr<QPrinter>& printer, QWidget* parent);

private:
    ModalLoop& loop_;
};
