#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class MenuEnabling;

// The one menu model: File, Edit, Drug, Pump and Help with every item's name,
// caption and shortcut. Linux has no shared menu bar, so the main window shows
// these menus and every window that handles Close Window carries that item.
// Choosing an item runs the front window's handler for it, else the
// application's, else nothing.
class Menu : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool()>;

    Menu();
    ~Menu() override;

    static Menu& Instance();
    // Drops the one instance (at the end of the program).
    static void Release();
    // What sets the items for the front window before a menu opens.
    void SetEnabling(MenuEnabling* enabling);

    // The item of that name anywhere in the bar, title items included; null
    // when the bar holds none.
    QAction* Item(const QString& name) const;
    // The menu a title or submenu item opens; null when there is none.
    QMenu* Submenu(const QString& name) const;
    // The five menus, left to right.
    QList<QMenu*> Menus() const;
    // Every item with a shortcut, Close Window included.
    QList<QAction*> ShortcutItems() const;

    void InstallIn(QMenuBar* bar);
    // Takes an item (and its submenu) out of the bar for good.
    void RemoveItem(const QString& name);

    // Application-level handler of an item.
    void Bind(const QString& name, Handler handler);
    // A window's own handler of an item, in force while that window is in front.
    void BindForWindow(QWidget* window, const QString& name, Handler handler);
    bool HasWindowHandler(QWidget* window, const QString& name) const;
    // What choosing the item does; false when nothing handled it.
    bool Route(const QString& name);

    // The window in front: the active modal window, else the active window.
    static QWidget* FrontWindow();

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    QMenu* AddMenu(const QString& name, const QString& caption);
    QAction* AddItem(QMenu* parent, const QString& name, const QString& caption, const QString& shortcut = {});
    bool EditAction(const QString& name);

    QList<QPointer<QMenu>> menus_;
    QHash<QString, QPointer<QAction>> items_;
    QHash<QString, QPointer<QMenu>> submenus_;
    QHash<QString, Handler> appHandlers_;
    QHash<QWidget*, QHash<QString, Handler>> windowHandlers_;
    MenuEnabling* enabling_ = nullptr;
};

// Item accessors, named like the items.
QMenu* FileMenu();
QAction* FileNew();
QAction* FileOpen();
QAction* FileCloseWindow();
QAction* FileSave();
QAction* FileSaveAs();
QAction* FileReverttoSaved();
QAction* FileDelete();
QAction* FileImport();
QAction* FileExport();
QAction* FilePageSetup();
QAction* FilePrintWindow();
QAction* FilePrintMedicationReport();
QAction* FilePrintDrugs();
QAction* FilePrintPumps();
QAction* FileDebug();
QAction* FileQuit();
QMenu* EditMenu();
QAction* DrugImport();
QAction* DrugExport();
QAction* DrugManageAllDrugs();
QAction* PumpImport();
QAction* PumpExport();
QAction* PumpManageAllPumps();
