#pragma once

#include "widgets/AnchoredLayout.h"

#include <QWidget>

class DictionaryList;
class Menu;
class QLabel;

// Shows a dictionary as a key and value list under a title and a one-line
// message, for a developer looking into the program's data. A new window for
// every request; it only shows what it was given.
class DictionaryListWindow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        // Where it binds Close Window.
        Menu& Menus;
    };
    explicit DictionaryListWindow(const Services& services);

    DictionaryList* DictionaryListField() const { return dictionaryListField_; }
    QLabel* MessageField() const { return messageField_; }

    bool FileCloseWindow_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddMenuHandlers();

    Menu& menus_;
    AnchoredLayout anchors_;
    DictionaryList* dictionaryListField_;
    QLabel* messageField_;
};
