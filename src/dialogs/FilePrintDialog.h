#pragma once

#include <QPrintDialog>
#include <QString>

// The system's print dialog, with one check of its own before it prints to
// a file: a name that is there and is no ordinary file (a named pipe, a
// device, a folder) is refused at once, saying so. The dialog itself would
// open it to see that it can be written, and a named pipe holds that open
// until some other program reads it: the window would stand still.
class FilePrintDialog : public QPrintDialog {
    Q_OBJECT

public:
    explicit FilePrintDialog(QPrinter* printer, QWidget* parent = nullptr);

    // The output file chosen in the dialog; empty while it prints to a printer.
    QString OutputFile() const;
    // Why the dialog cannot print to that file without opening it; empty
    // when it can.
    static QString Refusal(const QString& file);

    void accept() override;

private:
    // The dialog's Print button.
    void PrintChosen();
    // True, once the user is told, where the output file is refused.
    bool Refused();
};
