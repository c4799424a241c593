#include "dialogs/AboutWindow.h"

#include "base/AppConstants.h"
#include "data/FamilyApplicationConstants.h"
#include "widgets/Pictures.h"
#include "data/ServerAccess.h"
#include "data/ReferenceHelperClass.h"

#include <QLabel>

AboutWindow::AboutWindow(const Services& services) : DialogWindow(services.Loop), server_(services.Server)
{
    ApplyFixedFrame(QStringLiteral("About"), 470, 199);
    auto line = [this](const QString& name, const QString& text, const QRect& rect) {
        QLabel* label = AddLabel(name, text, rect);
        // AddLabel turns wrapping on; these labels are 18 pixels high, room for a single line.
        label->setWordWrap(false);
        return label;
    };
    appNameLabel_ = line(QStringLiteral("AppNameLabel"), QStringLiteral("App Name"), QRect(20, 14, 304, 18));
    appVersionLabel_ = line(QStringLiteral("AppVersionLabel"), QStringLiteral("App Version"), QRect(20, 34, 304, 18));
    databaseVersionLabel_ =
        line(QStringLiteral("DatabaseVersionLabel"), QStringLiteral("Database Version"), QRect(20, 54, 304, 18));

    logoCanvas_ = new QLabel(this);
    logoCanvas_->setObjectName(QStringLiteral("LogoCanvas"));
    // The right edge is at 336 + 114 = 450, in line with the Close button's 390 + 60, which leaves
    // a margin of 20 in the 470 wide window.
    logoCanvas_->setGeometry(336, 14, 114, 114);
    logoCanvas_->setFocusPolicy(Qt::NoFocus);
    logoCanvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No picture leaves the area empty; the rest of the window works as usual.
    logoCanvas_->setPixmap(Tavrin_Icon_114px());

    eulaButton_ = AddButton(QStringLiteral("EULAButton"), QStringLiteral("EULA"), QRect(20, 120, 60, 20));
    copyrightLabel_ = line(QStringLiteral("CopyrightLabel"), QString(), QRect(20, 168, 304, 18));
    // Of the two buttons the design marks as default, Close answers Return:
    // it is the harmless one.
    closeButton_ = AddButton(QStringLiteral("CloseButton"), QStringLiteral("Close"), QRect(390, 167, 60, 20), true);

    connect(closeButton_, &QPushButton::clicked, this, &AboutWindow::CloseButton_Action);
    connect(eulaButton_, &QPushButton::clicked, this, &AboutWindow::EULAButton_Action);
    closeButton_->setFocus();

    // Both calls write into labels, so they come after all controls have been made.
    CopyrightLabel_Open();
    Event_Open();
}

void AboutWindow::Show()
{
    // Set before show(), since Qt does not apply a changed modality to a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void AboutWindow::initialize()
{
    appNameLabel_->setText(QStringLiteral("Tavrin"));
    appVersionLabel_->setText(QStringLiteral("App version: ") + AppConstants::CurrentAppVersionString());
    databaseVersionLabel_->setText(QStringLiteral("Database Version: ")
                                   + FamilyApplicationConstants::CurrentDatabaseVersionString());
}

void AboutWindow::CloseButton_Action()
{
    CloseWindow();
}

void AboutWindow::CopyrightLabel_Open()
{
    copyrightLabel_->setText(FamilyApplicationConstants::GetCopyrightString());
}

void AboutWindow::EULAButton_Action()
{
    // Closed first, so that this application-modal window no longer blocks input to others when
    // the agreement is asked for. The deletion is deferred, so server_ can still be used on the
    // next line.
    CloseWindow();
    server_.References().ShowEULA();
}

void AboutWindow::Event_Open()
{
    initialize();
}
