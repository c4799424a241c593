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
    // none); the first page of the job, or null when the user cancelled.
    virtual std::shared_ptr<PageSurface> PrintDialog(const std::shared_ptr<QPrinter>& setup, QWidget* parent);

private:
    ModalLoop& loop_;
};
