/*
 * Shows a document in a browser widget that grows with its window, and prints it on request. Each
 * ShowHTML sets the title, hands the browser a local file, an address or the source text itself,
 * and then shows the window. The Close button and the menu command both end in close(), which also
 * deletes the window because of WA_DeleteOnClose, so no pointer to it may be used after that.
 */
#include "dialogs/HTMLViewerWindow.h"

#include "dialogs/FilePrintDialog.h"
#include "widgets/Menu.h"
#include "widgets/ModalLoop.h"
#include "dialogs/DialogWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

HTMLViewerWindow::HTMLViewerWindow(const Services& services)
    : loop_(services.Loop), menus_(services.Menus), anchors_(QSize(674, 469))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QString());
    resize(674, 469);
    setMinimumSize(360, 95);
    setMaximumSize(32000, 32000);

    using A = AnchoredLayout;
    htmlViewerField_ = new DocumentBrowser(this);
    htmlViewerField_->setObjectName(QStringLiteral("HTMLViewerField"));
    htmlViewerField_->setOpenExternalLinks(true);
    // Rectangles are given for the 674 by 469 size passed to anchors_. This one leaves 20 pixels
    // at the right (674 - 20 - 634), and being tied to all four edges it takes up the change when
    // the window is resized.
    anchors_.Add(htmlViewerField_, QRect(20, 14, 634, 402), A::Left | A::Top | A::Right | A::Bottom);

    const QFont font = DialogWindow::DesignFont(10);
    auto button = [&](const QString& name, const QString& caption, const QRect& rect, int edges) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(name);
        made->setFont(font);
        made->setAutoDefault(false);
        anchors_.Add(made, rect, edges);
        return made;
    };
    printButton_ = button(QStringLiteral("PrintButton"), QStringLiteral("Print"), QRect(20, 428, 60, 20),
                          A::Left | A::Bottom);
    closeButton1_ = button(QStringLiteral("CloseButton1"), QStringLiteral("Close"), QRect(594, 428, 60, 20),
                           A::Right | A::Bottom);

    setTabOrder(htmlViewerField_, printButton_);
    setTabOrder(printButton_, closeButton1_);
    connect(closeButton1_, &QPushButton::clicked, this, &HTMLViewerWindow::CloseButton1_Action);
    connect(printButton_, &QPushButton::clicked, this, &HTMLViewerWindow::PrintButton_Action);
    AddMenuHandlers();
}

void HTMLViewerWindow::AddMenuHandlers()
{
    menus_.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool HTMLViewerWindow::FileCloseWindow_Action()
{
    close();
    return true;
}

void HTMLViewerWindow::ShowHTML(const QFileInfo& file, const QString& title)
{
    setWindowTitle(title);
    // The path is made absolute first, because a relative one would give a relative URL.
    htmlViewerField_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    show();
}

void HTMLViewerWindow::ShowHTML(const QString& address, const QString& title)
{
    setWindowTitle(title);
    htmlViewerField_->setSource(QUrl::fromUserInput(address));
    show();
}

void HTMLViewerWindow::ShowHTML(const QString& source, const QString& title, const QDir& base)
{
    setWindowTitle(title);
    // Source text has no location of its own, so the search path is given before the text is
    // loaded. With the base /a/b, a reference to c.png means /a/b/c.png.
    htmlViewerField_->setSearchPaths({base.absolutePath()});
    htmlViewerField_->setHtml(source);
    show();
}

void HTMLViewerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}

void HTMLViewerWindow::CloseButton1_Action()
{
    close();
}

void HTMLViewerWindow::PrintButton_Action()
{
    // Declared before the dialog, which holds a pointer to it: locals go in reverse order, so the
    // printer outlives the dialog.
    QPrinter printer;
    FilePrintDialog dialog(&printer, this);
    // Printed only when the dialog is confirmed.
    if (loop_.RunModal(dialog) != QDialog::Accepted) return;
    htmlViewerField_->print(&printer);
    // print() returns nothing, so a job that did not start shows only in the printer's state. It
    // is asked after printing, while the printer object still exists to be passed on for the
    // message.
    if (printer.printerState() == QPrinter::Error) FilePrintDialog::TellNotStarted(loop_, printer, this);
}
