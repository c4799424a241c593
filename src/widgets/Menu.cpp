/*
 * Builds the menu tree once and turns a chosen item into a call by name. Each item is filed under
 * its name in one hash, and its triggered signal carries only that name back to Route, which looks
 * for a handler at that moment; handlers may therefore be bound, or replaced, long after the menus
 * exist. Text commands of the Edit menu are settled before handlers are looked at. Menus and
 * actions are held through QPointer, so one that Qt has destroyed reads as null.
 */
#include "widgets/Menu.h"

#include "widgets/MenuEnabling.h"
#include "widgets/NumberTextField.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The pointer empties itself when the Menu is destroyed, which lets Instance see that a new one is
// needed. It doesn't own the Menu: only Release deletes it.
QPointer<Menu>& Slot()
{
    static QPointer<Menu> slot;
    return slot;
}

// A number field refuses a clipboard without a figure.
void PasteInto(QLineEdit& line)
{
    // QLineEdit::paste is not virtual, so the field's own Paste must be reached by a cast.
    if (auto* number = qobject_cast<NumberTextField*>(&line)) number->Paste();
    else line.paste();
}

}  // namespace

Menu::Menu()
{
    // AddMenu appends to menus_, so the order of these calls is the order of the titles in the
    // bar.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

Menu::~Menu()
{
    // The menus have no parent, and a menu bar does not take ownership of them. One already
    // destroyed is null here, and deleting null does nothing. The Debug submenu goes with its
    // parent, the File menu.
    for (const QPointer<QMenu>& menu : menus_) delete menu.data();
}

Menu& Menu::Instance()
{
    // Built on first use, which may come from an item accessor below. The menus are widgets, so
    // the QApplication must exist by then.
    if (!Slot()) Slot() = new Menu();
    return *Slot();
}

void Menu::Release()
{
    // Deleting empties the slot. A later Instance builds a new Menu with none of the handlers
    // bound before.
    delete Slot().data();
}

void Menu::SetEnabling(MenuEnabling* enabling)
{
    // Kept as a plain pointer and not owned: it must outlive its use here or be set to null first.
    enabling_ = enabling;
}

QMenu* Menu::AddMenu(const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption);
    menu->setObjectName(name);
    // The title's action bears the menu's name too, so one name finds the action through Item and
    // the menu through Submenu.
    menu->menuAction()->setObjectName(name);
    menus_.append(menu);
    items_.insert(name, menu->menuAction());
    submenus_.insert(name, menu);
    // Items are enabled from the program's state each time a menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        // Read when the menu opens, so SetEnabling may come after the menus are built; with none
        // set the items stay as they are.
        if (enabling_) enabling_->Event_EnableMenuItems();
    });
    return menu;
}

QAction* Menu::AddItem(QMenu* parent, const QString& name, const QString& caption, const QString& shortcut)
{
    // The caption "-" makes a separator. It is named and filed like an item, so RemoveItem can
    // take it out, but it is never routed.
    QAction* action = caption == u"-" ? parent->addSeparator() : parent->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        QString keys = shortcut;
        // "Cmd+Shift+S" becomes "Ctrl+Shift+S"; Qt itself reads Ctrl as the Command key on macOS.
        // The replacement works in place, hence the copy.
        action->setShortcut(QKeySequence(keys.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"))));
        // A held key chooses the item once: Close Window closes one window,
        // not the one behind it too.
        action->setAutoRepeat(false);
    }
    // The name is captured by value because the connection outlives this call.
    if (caption != u"-") connect(action, &QAction::triggered, this, [this, name] { Route(name); });
    // A second item of the same name would replace the first in the hash, so names must differ
    // across all menus: hence FileImport, DrugImport and PumpImport, and the numbered separators.
    items_.insert(name, action);
    return action;
}

void Menu::Untitled0()
{
    QMenu* file = AddMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    AddItem(file, QStringLiteral("FileNew"), QStringLiteral("New..."), QStringLiteral("Cmd+N"));
    AddItem(file, QStringLiteral("FileOpen"), QStringLiteral("Open..."), QStringLiteral("Cmd+O"));
    AddItem(file, QStringLiteral("FileCloseWindow"), QStringLiteral("Close Window"), QStringLiteral("Cmd+W"));
    AddItem(file, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Cmd+S"));
    AddItem(file, QStringLiteral("FileSaveAs"), QStringLiteral("Save As..."), QStringLiteral("Cmd+Shift+S"));
    AddItem(file, QStringLiteral("FileReverttoSaved"), QStringLiteral("Revert to Saved"));
    AddItem(file, QStringLiteral("UntitledSeparator7"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("FileDelete"), QStringLiteral("Delete..."));
    AddItem(file, QStringLiteral("UntitledSeparator4"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("FileImport"), QStringLiteral("Import..."));
    AddItem(file, QStringLiteral("FileExport"), QStringLiteral("Export..."));
    AddItem(file, QStringLiteral("UntitledSeparator6"), QStringLiteral("-"));
    AddItem(file, QStringLiteral("FilePageSetup"), QStringLiteral("Page Setup..."), QStringLiteral("Cmd+Shift+P"));
    AddItem(file, QStringLiteral("FilePrintWindow"), QStringLiteral("Print Window..."));
    AddItem(file, QStringLiteral("FilePrintMedicationReport"), QStringLiteral("Print Medication Report..."),
            QStringLiteral("Cmd+P"));
    AddItem(file, QStringLiteral("FilePrintDrugs"), QStringLiteral("Print Drugs..."));
    AddItem(file, QStringLiteral("FilePrintPumps"), QStringLiteral("Print Pumps..."));
    AddItem(file, QStringLiteral("UntitledSeparator8"), QStringLiteral("-"));

    // Made by hand because AddMenu would put it in menus_ and so among the titles of the bar. Its
    // items need no enabling signal of their own: the File menu has to open first, and that sets
    // them.
    auto* debug = new QMenu(QStringLiteral("Debug"), file);
    debug->setObjectName(QStringLiteral("FileDebug"));
    debug->menuAction()->setObjectName(QStringLiteral("FileDebug"));
    file->addMenu(debug);
    items_.insert(QStringLiteral("FileDebug"), debug->menuAction());
    submenus_.insert(QStringLiteral("FileDebug"), debug);
    AddItem(debug, QStringLiteral("FileDebugCreateaTestDatabase"), QStringLiteral("Create a Test Database"));
    AddItem(debug, QStringLiteral("FileDebugJSONParsingWindow"), QStringLiteral("JSON Parsing Window"));
    AddItem(debug, QStringLiteral("FileDebugSQLUtilityWindow"), QStringLiteral("SQL Utility Window"));
    AddItem(debug, QStringLiteral("FileDebugBackupDatabase"), QStringLiteral("Backup Database"));

    // On macOS Qt moves an item with this role into the application menu; elsewhere it stays here.
    // The same holds for About and Preferences.
    AddItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"))
        ->setMenuRole(QAction::QuitRole);
}

void Menu::Untitled1()
{
    QMenu* edit = AddMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    AddItem(edit, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
    AddItem(edit, QStringLiteral("UntitledSeparator10"), QStringLiteral("-"));
    AddItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Cmd+X"));
    AddItem(edit, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"));
    AddItem(edit, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V"));
    AddItem(edit, QStringLiteral("EditClear"), QStringLiteral("&Delete"));
    AddItem(edit, QStringLiteral("UntitledSeparator9"), QStringLiteral("-"));
    AddItem(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Cmd+A"));
    AddItem(edit, QStringLiteral("UntitledSeparator"), QStringLiteral("-"));
    // This name does not start with "Edit", so EditAction leaves it to the bound handlers.
    AddItem(edit, QStringLiteral("AboutItem"), QStringLiteral("About..."))->setMenuRole(QAction::AboutRole);
    AddItem(edit, QStringLiteral("EditPreferences"), QStringLiteral("Preferences..."))
        ->setMenuRole(QAction::PreferencesRole);
}

void Menu::Untitled2()
{
    QMenu* drug = AddMenu(QStringLiteral("DrugMenu"), QStringLiteral("&Drug"));
    AddItem(drug, QStringLiteral("DrugImport"), QStringLiteral("Import..."));
    AddItem(drug, QStringLiteral("DrugExport"), QStringLiteral("Export..."));
    AddItem(drug, QStringLiteral("UntitledSeparator2"), QStringLiteral("-"));
    AddItem(drug, QStringLiteral("DrugManageAllDrugs"), QStringLiteral("Manage All Drugs..."));
}

void Menu::Untitled3()
{
    QMenu* pump = AddMenu(QStringLiteral("PumpMenu"), QStringLiteral("&Pump"));
    AddItem(pump, QStringLiteral("PumpImport"), QStringLiteral("Import..."));
    AddItem(pump, QStringLiteral("PumpExport"), QStringLiteral("Export..."));
    AddItem(pump, QStringLiteral("UntitledSeparator11"), QStringLiteral("-"));
    AddItem(pump, QStringLiteral("PumpManageAllPumps"), QStringLiteral("Manage All Pumps..."));
}

void Menu::Untitled4()
{
    QMenu* help = AddMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    AddItem(help, QStringLiteral("HelpCheckforUpdate"), QStringLiteral("Check for Update..."));
    AddItem(help, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("HelpSubmitaProblemReport"), QStringLiteral("Submit a Problem Report..."));
    AddItem(help, QStringLiteral("HelpSubmitaFeatureRequest"), QStringLiteral("Submit a Feature Request..."));
    AddItem(help, QStringLiteral("HelpSubmitaComment"), QStringLiteral("Submit a Comment..."));
    AddItem(help, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"));
    AddItem(help, QStringLiteral("HelpUsersManual"), QStringLiteral("Users Manual"));
    AddItem(help, QStringLiteral("HelpEndUserLicenseAgreement"), QStringLiteral("End User License Agreement"));
    AddItem(help, QStringLiteral("HelpWebSite"), QStringLiteral("Web Site"));
}

QAction* Menu::Item(const QString& name) const
{
    // An unknown name gives null and adds nothing to the hash.
    return items_.value(name).data();
}

QMenu* Menu::Submenu(const QString& name) const
{
    return submenus_.value(name).data();
}

QList<QMenu*> Menu::Menus() const
{
    QList<QMenu*> menus;
    for (const QPointer<QMenu>& menu : menus_) menus.append(menu.data());
    return menus;
}

QList<QAction*> Menu::ShortcutItems() const
{
    QList<QAction*> items;
    for (const QPointer<QAction>& item : items_) {
        // The order is the hash's, not that of the menus.
        if (item && !item->shortcut().isEmpty()) items.append(item.data());
    }
    return items;
}

void Menu::InstallIn(QMenuBar* bar)
{
    for (const QPointer<QMenu>& menu : menus_) bar->addMenu(menu.data());
}

void Menu::RemoveItem(const QString& name)
{
    QAction* item = Item(name);
    if (!item) return;
    // Besides its menu, these are the windows BindForWindow added the item to; leaving them ends
    // its shortcut there.
    for (QObject* owner : item->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(owner)) widget->removeAction(item);
    }
    items_.remove(name);
    // A submenu owns its title action, so deleting the submenu deletes the item as well; only a
    // plain item is deleted by itself.
    if (QMenu* submenu = submenus_.take(name)) {
        // The children are found by the object names AddItem gave them, the same as their keys.
        for (QAction* child : submenu->actions()) items_.remove(child->objectName());
        // Deletion waits for the event loop, so an item may be removed while its own signal is
        // still being handled.
        submenu->deleteLater();
    } else {
        item->deleteLater();
    }
}

void Menu::Bind(const QString& name, Handler handler)
{
    // A later handler for the same name replaces the earlier one.
    appHandlers_.insert(name, std::move(handler));
}

void Menu::BindForWindow(QWidget* window, const QString& name, Handler handler)
{
    // Tested before the entry is made below, so each window is connected once. Dropping the entry
    // at its end keeps a new window at the same address from inheriting its handlers; the pointer
    // serves only as a key there.
    if (!windowHandlers_.contains(window)) {
        connect(window, &QObject::destroyed, this, [this, window] { windowHandlers_.remove(window); });
    }
    windowHandlers_[window].insert(name, std::move(handler));
    // The window carries the item, so its shortcut works while it is in front.
    if (QAction* item = Item(name); item && !item->shortcut().isEmpty()) window->addAction(item);
}

bool Menu::HasWindowHandler(QWidget* window, const QString& name) const
{
    // A window without bindings gives an empty hash, hence false.
    return windowHandlers_.value(window).contains(name);
}

QWidget* Menu::FrontWindow()
{
    // A modal window without a handler for the item does not pass it to the window behind; Route
    // goes on to the application's.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

bool Menu::Route(const QString& name)
{
    if (EditAction(name)) return true;
    if (QWidget* front = FrontWindow()) {
        const auto bindings = windowHandlers_.constFind(front);
        // The handler runs as a copy, so it may close its own window and lose its entry meanwhile.
        // Its false is final: the application's handler is not tried after it.
        if (bindings != windowHandlers_.constEnd() && bindings->contains(name)) return bindings->value(name)();
    }
    if (appHandlers_.contains(name)) return appHandlers_.value(name)();
    return false;
}

// The Edit items act on the text control that has the focus.
bool Menu::EditAction(const QString& name)
{
    // True means the item is settled here, even when nothing changed or no text control has the
    // focus; such an item never reaches a bound handler.
    if (!name.startsWith(u"Edit") || name == u"EditPreferences") return false;
    QWidget* focus = QApplication::focusWidget();
    // A computed field (the rate, a refill interval) is read-only: the items
    // that change text leave it as it is.
    const bool changesText = name == u"EditUndo" || name == u"EditCut" || name == u"EditPaste" || name == u"EditClear";
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (changesText && line->isReadOnly()) return true;
        // Without a selection, del would remove the character after the cursor, so Clear asks for
        // one first.
        if (name == u"EditUndo") line->undo();
        else if (name == u"EditCut") line->cut();
        else if (name == u"EditCopy") line->copy();
        else if (name == u"EditPaste") PasteInto(*line);
        else if (name == u"EditClear" && line->hasSelectedText()) line->del();
        else if (name == u"EditSelectAll") line->selectAll();
        return true;
    }
    // QTextEdit and QPlainTextEdit share these method names but no base class that declares them,
    // hence a generic lambda. Removing the selected text does nothing when none is selected.
    auto apply = [&name, changesText](auto* text) {
        if (changesText && text->isReadOnly()) return;
        if (name == u"EditUndo") text->undo();
        else if (name == u"EditCut") text->cut();
        else if (name == u"EditCopy") text->copy();
        else if (name == u"EditPaste") text->paste();
        else if (name == u"EditClear") text->textCursor().removeSelectedText();
        else if (name == u"EditSelectAll") text->selectAll();
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        apply(text);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        apply(plain);
        return true;
    }
    return true;
}

// Each accessor looks its item up anew by its own name, so it gives null once the item is removed.
#define TAVRIN_MENU_ITEM(Name) \
    QAction* Name() { return Menu::Instance().Item(QStringLiteral(#Name)); }
TAVRIN_MENU_ITEM(FileNew)
TAVRIN_MENU_ITEM(FileOpen)
TAVRIN_MENU_ITEM(FileCloseWindow)
TAVRIN_MENU_ITEM(FileSave)
TAVRIN_MENU_ITEM(FileSaveAs)
TAVRIN_MENU_ITEM(FileReverttoSaved)
TAVRIN_MENU_ITEM(FileDelete)
TAVRIN_MENU_ITEM(FileImport)
TAVRIN_MENU_ITEM(FileExport)
TAVRIN_MENU_ITEM(FilePageSetup)
TAVRIN_MENU_ITEM(FilePrintWindow)
TAVRIN_MENU_ITEM(FilePrintMedicationReport)
TAVRIN_MENU_ITEM(FilePrintDrugs)
TAVRIN_MENU_ITEM(FilePrintPumps)
TAVRIN_MENU_ITEM(FileDebug)
TAVRIN_MENU_ITEM(FileQuit)
TAVRIN_MENU_ITEM(DrugImport)
TAVRIN_MENU_ITEM(DrugExport)
TAVRIN_MENU_ITEM(DrugManageAllDrugs)
TAVRIN_MENU_ITEM(PumpImport)
TAVRIN_MENU_ITEM(PumpExport)
TAVRIN_MENU_ITEM(PumpManageAllPumps)
#undef TAVRIN_MENU_ITEM

QMenu* FileMenu() { return Menu::Instance().Submenu(QStringLiteral("FileMenu")); }
QMenu* EditMenu() { return Menu::Instance().Submenu(QStringLiteral("EditMenu")); }
