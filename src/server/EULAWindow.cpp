/*
 * Builds the modal agreement dialog and turns the user's choice into the number in mode, 1 for
 * accepted and 0 for refused. ShowEULA fills the widgets and runs the window modally; a button
 * handler sets mode and hides the window, after which the caller reads the answer. The constructor
 * places the widgets at their design positions and registers the same rectangles with locks_,
 * which resizeEvent applies to each new size.
 */
#include "server/EULAWindow.h"

#include "data/UserMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

EULAWindow::EULAWindow(const Services& services) : DialogWindow(services.Loop), messages_(services.Messages)
{
    setWindowTitle(QStringLiteral("End User License Agreement"));
    // With CustomizeWindowHint the title bar gets only the parts named here, and a close button is
    // not among them, so the choice is made through the two buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    RefuseWindowManagerClose();
    setMinimumSize(360, 95);
    setMaximumSize(32000, 32000);
    resize(674, 469);

    const QFont font = DesignFont(10);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setGeometry(20, 12, 634, 32);
    info_->setWordWrap(true);
    viewer_ = new DocumentBrowser(this);
    viewer_->setObjectName(QStringLiteral("EULAHTMLViewer"));
    viewer_->setGeometry(20, 56, 634, 360);
    // A clicked link does not make the viewer navigate, so the agreement stays on display.
    viewer_->setOpenLinks(false);
    checkBox_ = new QCheckBox(
        QStringLiteral("I accept the Terms and Agreement of the End User License Agreement"), this);
    checkBox_->setObjectName(QStringLiteral("EULAAcceptedCheckBox"));
    checkBox_->setGeometry(20, 428, 383, 20);
    notAccept_ = new QPushButton(QStringLiteral("Not Accept"), this);
    notAccept_->setObjectName(QStringLiteral("NotAcceptButton"));
    notAccept_->setGeometry(498, 429, 84, 20);
    accept_ = new QPushButton(QStringLiteral("Accept"), this);
    accept_->setObjectName(QStringLiteral("AcceptButton"));
    accept_->setGeometry(594, 429, 60, 20);
    // The viewer keeps the fonts of its document.
    for (QWidget* text : std::initializer_list<QWidget*>{info_, checkBox_, notAccept_, accept_}) text->setFont(font);
    // Return presses neither button.
    notAccept_->setAutoDefault(false);
    accept_->setAutoDefault(false);
    SetCancelButton(notAccept_);

    setTabOrder(viewer_, checkBox_);
    setTabOrder(checkBox_, notAccept_);
    setTabOrder(notAccept_, accept_);

    // These rectangles belong to the 674 by 469 design size that locks_ is constructed with in the
    // header. A change to the size in resize must be made there too.
    locks_.Add(info_, info_->geometry(), AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right);
    locks_.Add(viewer_, viewer_->geometry(), AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right | AnchoredLayout::Bottom);
    locks_.Add(checkBox_, checkBox_->geometry(), AnchoredLayout::Left | AnchoredLayout::Bottom);
    locks_.Add(notAccept_, notAccept_->geometry(), AnchoredLayout::Right | AnchoredLayout::Bottom);
    locks_.Add(accept_, accept_->geometry(), AnchoredLayout::Right | AnchoredLayout::Bottom);

    connect(accept_, &QPushButton::clicked, this, [this] { AcceptButton_Action(); });
    connect(notAccept_, &QPushButton::clicked, this, [this] { NotAcceptButton_Action(); });
    // Starts as refused, so acceptance needs the explicit step in AcceptButton_Action.
    mode = 0;
}

void EULAWindow::ShowEULA(const QString& message, const QString& html, const QString& folder)
{
    info_->setText(message);
    // Set before the HTML, because loading the document can already look up its relative
    // references.
    viewer_->setSearchPaths({folder});
    viewer_->setHtml(html);
    ShowModal();
}

void EULAWindow::AcceptButton_Action()
{
    // An unticked box leaves the window open and mode unchanged, so the user can tick it and press
    // Accept again.
    if (!checkBox_->isChecked()) {
        messages_.ShowSheetMessage(QStringLiteral("You must check the TERMS and AGREEMENT checkbox to accept"));
        return;
    }
    mode = 1;
    hide();
}

void EULAWindow::NotAcceptButton_Action()
{
    mode = 0;
    hide();
}

void EULAWindow::resizeEvent(QResizeEvent* event)
{
    DialogWindow::resizeEvent(event);
    locks_.Apply(event->size());
}
