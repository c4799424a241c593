#pragma once

#include <QPrintDialog>
#include <QString>

class ModalLoop;
class QPrinter;

// The system's print dialog, with checks of its own before it prints to a
// file. A name that is not a whole path is taken in the folder the dialog
// showed when it opened (that of the file it proposed: the current folder
// where it lies in the home folder, else the home folder; "~" is the home
// folder), and the field then shows the whole path, so the check, the
// question before a file is replaced and the job all mean the same file.
//
// A name that is there and is no ordinary file (a named pipe, a device, a
// folder) is refused at once, looked at and never opened: the dialog itself
// would open it to see that it can be written, and a named pipe holds that
// open until some other program reads it. A file that cannot be written (a
// folder that is not there, no permission) is refused with the system's
// reason; the dialog stays either way.
class FilePrintDialog : public QPrintDialog {
    Q_OBJECT

public:
    explicit FilePrintDialog(QPrinter* printer, QWidget* parent = nullptr);

    // The output file chosen in the dialog; empty while it prints to a printer.
    QString OutputFile() const;
    // The folder a name that is not a whole path is taken in.
    const QString& ShownFolder() const { return shownFolder_; }
    // The name as a whole path: in the folder unless it is one already, "~"
    // the home folder. Empty for an empty name.
    static QString WholePath(const QString& name, const QString& folder);
    // Why the report cannot be written to the file (whole path): "The report
    // cannot be written to "…"." and the reason on a second line; empty
    // when it can. Anything but an ordinary file is refused unopened; an
    // ordinary file, or none yet, is opened through the one door for files,
    // without waiting and without changing it, to learn that it can be
    // written (a file made for that is taken away again).
    static QString Refusal(const QString& file);
    // What to tell of a job the printer did not start: the file's refusal,
    // or that the report could not go to the printer.
    static QString NotStarted(QPrinter& printer);
    // Tells it in a warning run through the loop: a refused job prints
    // nothing, but unlike a cancel it is never silent.
    static void TellNotStarted(ModalLoop& loop, QPrinter& printer, QWidget* parent);

    void accept() override;

private:
    // The dialog's Print button.
    void PrintChosen();
    // Puts the whole path of the output file in the field.
    void MakeOutputFileWhole();
    // True, once the user is told, where the output file is refused.
    bool Refused();

    QString shownFolder_;
};
