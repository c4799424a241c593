#pragma once

#include "app/AppEnvironment.h"
#include "app/UserMessages.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>

class DrugHelperClass;
class MedicationCombinationHelperClass;
class NetworkHelperClass;
class PreferenceClass;
class PrintPlatform;
class PumpHelperClass;
class QDialog;
class QPrinter;
class QWidget;
class ReferenceHelperClass;

// What the windows, menus and printing ask of the application. The
// application object implements it; the windows are made on demand by their
// own Instance(), so they reach it through Current() rather than a
// constructor, and never include the application object, which makes them.
class WindowServices : public UserMessages, public AppEnvironment {
public:
    // The running application's; throws std::bad_cast while there is none.
    static WindowServices& Current();
    static bool Exists();

    // Runs a modal window's loop.
    virtual int RunModal(QDialog& window) = 0;
    // Closes an open main window and ends the event loop with status 0.
    virtual void ShutDown() = 0;
    // The line terminator of the texts the program writes.
    virtual QString LineEnd() const = 0;

    // An empty caption keeps the button's own ("Cancel", "OK").
    virtual bool GetAcceptCancelSheetMessage(const QString& message, const QString& cancelCaption,
                                             const QString& acceptCaption) = 0;
    virtual bool GetAcceptCancelSheetMessage(const QString& message) = 0;
    // True only when both this question and "Are you absolutely sure?" are accepted.
    virtual bool GetDoubleConfirm(const QString& message, const QString& cancelCaption,
                                  const QString& acceptCaption) = 0;

    virtual void SetWindowFont(QWidget* window) = 0;
    // Enables the menu items for the front window.
    virtual void Event_EnableMenuItems() = 0;
    virtual QString GetSystemReport() = 0;
    virtual QString GetOS() = 0;

    virtual PrintPlatform& Printing() const = 0;
    // The page setup every print job shares; null until the first Page Setup or Print Window.
    virtual std::shared_ptr<QPrinter>& PrinterSetup() = 0;

    // Each null while start-up has not made it or after the end has released it.
    virtual std::shared_ptr<PreferenceClass> PreferenceSettings() const = 0;
    virtual std::shared_ptr<DatabaseHelperClass> DatabaseHelperIfMade() const = 0;
    virtual std::shared_ptr<NetworkHelperClass> Network() const = 0;
    virtual std::shared_ptr<ApplicationDataClass> ApplicationDataIfRead() const = 0;

    // Throw std::logic_error while there is none.
    virtual MedicationCombinationHelperClass& Combinations() const = 0;
    virtual DrugHelperClass& Drugs() const = 0;
    virtual PumpHelperClass& Pumps() const = 0;
    virtual ReferenceHelperClass& References() const = 0;

    // Every object the application holds: its address, its class and how
    // many hold it (the crash report's figures).
    using HeldVisitor = std::function<void(const void* address, const std::type_info& type, long holders)>;
    virtual void VisitHeldObjects(const HeldVisitor& visit) const = 0;

protected:
    WindowServices() = default;
    WindowServices(const WindowServices&) = default;
    WindowServices& operator=(const WindowServices&) = default;
};
