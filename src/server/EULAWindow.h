#pragma once

#include "widgets/AnchoredLayout.h"
#include "widgets/DocumentBrowser.h"
#include "dialogs/DialogWindow.h"

class ModalLoop;
class QCheckBox;
class QLabel;
class UserMessages;

// Shows the agreement and asks for its acceptance: Accept counts only with
// the check box ticked, Not Accept (or Escape) refuses.
class EULAWindow : public DialogWindow {
    Q_OBJECT

public:
    struct Services {
        ModalLoop& Loop;
        // Tells that Accept needs the box ticked.
        UserMessages& Messages;
    };
    explicit EULAWindow(const Services& services);
    static EULAWindow* Instance() { return SingleInstance<EULAWindow>::Instance(); }
    static EULAWindow* Existing() { return SingleInstance<EULAWindow>::Existing(); }

    QPushButton* AcceptButton() const { return accept_; }
    QLabel* Info() const { return info_; }
    QPushButton* NotAcceptButton() const { return notAccept_; }
    QCheckBox* EULAAcceptedCheckBox() const { return checkBox_; }
    DocumentBrowser* EULAHTMLViewer() const { return viewer_; }

    // Shows the agreement's HTML modally, its relative references resolved
    // in the folder and read through the one door for files
    // (DocumentBrowser); the answer is in `mode` when it returns.
    void ShowEULA(const QString& message, const QString& html, const QString& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AcceptButton_Action();
    void NotAcceptButton_Action();

    UserMessages& messages_;
    QLabel* info_;
    DocumentBrowser* viewer_;
    QCheckBox* checkBox_;
    QPushButton* notAccept_;
    QPushButton* accept_;
    AnchoredLayout locks_ {QSize(674, 469)};
};
