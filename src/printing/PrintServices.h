#pragma once

#include <memory>

class PrintPlatform;
class QPrinter;

// The printer's dialogs and the page setup every print job shares.
class PrintServices {
public:
    virtual ~PrintServices() = default;

    virtual PrintPlatform& Printing() const = 0;
    // Null until the first Page Setup or Print Window.
    virtual std::shared_ptr<QPrinter> PageSetup() const = 0;
    virtual void SetPageSetup(std::shared_ptr<QPrinter> setup) = 0;

protected:
    PrintServices() = default;
    PrintServices(const PrintServices&) = default;
    PrintServices& operator=(const PrintServices&) = default;
};
