#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Menu;
class QKeyEvent;
class QWidget;

// The keyboard in every window of the program, whichever is in front and
// whether or not it carries the menu bar. A window the program shows takes
// the keyboard, and when the window holding it goes, the window in front
// takes it back (a dialog still waiting for its answer, else the window last
// in front), also where no window manager would do either: keys never go on
// to a window behind, and the menus follow the window in front. The Quit
// item's shortcut chooses Quit, as the menu does. A key held with Alt types
// nothing into a text control, so Alt and a letter opens a menu of the main
// window's bar or does nothing, never changing what a field holds (a number
// field is handed the key, and tells it). Return
// on a button with the keyboard presses that button, not the default. One
// filter on the application sees every window's events before the window
// does, so a window made later has all of this too.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    // Filters the application's keys from now on, for as long as the menu lives.
    static WindowKeys* Install(Menu& menu);

    // Whether the key would put text into a text control although it is held
    // with Alt (Control and Alt together, AltGr on some systems, types as usual).
    static bool TypesWithAlt(const QKeyEvent& key);
    // A control that takes typed text: a line, a text area, a spin box or an
    // editable popup.
    static bool TakesText(const QObject* control);
    // A window that takes the keyboard when the program shows it: a document
    // window or a dialog, not a menu, a popup list or a tip, and not one that
    // a dialog waiting for its answer keeps behind it.
    static bool TakesKeyboardWhenShown(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeys(Menu& menu);
    bool IsQuitKey(const QKeyEvent& key) const;
    void ChooseQuit();
    void Activated(QWidget* window);
    void Hidden(QWidget* window);
    void KeyboardToFront();

    QPointer<Menu> menu_;
    // The windows that have held the keyboard, the latest last.
    QList<QPointer<QWidget>> activated_;
    // The one that holds it now, if it is one of the program's.
    QPointer<QWidget> holder_;
};
