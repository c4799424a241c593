#pragma once

#include "dialogs/DialogWindow.h"

class ModalLoop;
class QLabel;
class ServerAccess;

// The product name, its versions, icon and copyright notice, and a button to
// the end-user agreement. Application-modal while it is open; Close (also
// Return) and EULA end it, Escape does nothing.
class AboutWindow : public DialogWindow {
    Q_OBJECT

public:
    struct Services {
        ModalLoop& Loop;
        // The agreement its EULA button shows.
        ServerAccess& Server;
    };
    explicit AboutWindow(const Services& services);
    static AboutWindow* Instance() { return SingleInstance<AboutWindow>::Instance(); }
    static AboutWindow* Existing() { return SingleInstance<AboutWindow>::Existing(); }

    QPushButton* CloseButton() const { return closeButton_; }
    QLabel* DatabaseVersionLabel() const { return databaseVersionLabel_; }
    QLabel* AppVersionLabel() const { return appVersionLabel_; }
    QLabel* AppNameLabel() const { return appNameLabel_; }
    QLabel* CopyrightLabel() const { return copyrightLabel_; }
    QLabel* LogoCanvas() const { return logoCanvas_; }
    QPushButton* EULAButton() const { return eulaButton_; }

    // Puts the window on screen, application-modal, and returns at once.
    void Show();

protected:
    void initialize();

private:
    void CloseButton_Action();
    void CopyrightLabel_Open();
    void EULAButton_Action();
    void Event_Open();

    ServerAccess& server_;
    QPushButton* closeButton_;
    QLabel* databaseVersionLabel_;
    QLabel* appVersionLabel_;
    QLabel* appNameLabel_;
    QLabel* copyrightLabel_;
    QLabel* logoCanvas_;
    QPushButton* eulaButton_;
};
