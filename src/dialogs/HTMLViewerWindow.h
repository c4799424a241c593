#pragma once

#include "widgets/AnchoredLayout.h"
#include "widgets/DocumentBrowser.h"

#include <QWidget>

class Menu;
class ModalLoop;
class QDir;
class QFileInfo;
class QPushButton;

// Shows one HTML document under a title, with Print and Close. A new window
// for every document; several may be open at once.
class HTMLViewerWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        // The print dialog's.
        ModalLoop& Loop;
        // Where it binds Close Window.
        Menu& Menus;
    };
    explicit HTMLViewerWindow(const Services& services);

    QPushButton* CloseButton1() const { return closeButton1_; }
    DocumentBrowser* HTMLViewerField() const { return htmlViewerField_; }
    QPushButton* PrintButton() const { return printButton_; }

    bool FileCloseWindow_Action();

    // Each sets the title, loads the document and shows the window; none
    // waits for the document or learns of a failed load. The document and
    // the files it names are read through the one door for files
    // (DocumentBrowser): a picture that is no ordinary file shows as missing.
    void ShowHTML(const QFileInfo& file, const QString& title);
    void ShowHTML(const QString& address, const QString& title);
    // Relative references of the source resolve against the base folder.
    void ShowHTML(const QString& source, const QString& title, const QDir& base);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CloseButton1_Action();
    void PrintButton_Action();
    void AddMenuHandlers();

    ModalLoop& loop_;
    Menu& menus_;
    AnchoredLayout anchors_;
    DocumentBrowser* htmlViewerField_;
    QPushButton* printButton_;
    QPushButton* closeButton1_;
};
