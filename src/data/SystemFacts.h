#pragma once

#include <QString>
#include <functional>
#include <typeinfo>

// What a report to the maker says of the computer and of the program's state.
class SystemFacts {
public:
    virtual ~SystemFacts() = default;

    virtual QString GetSystemReport() = 0;
    virtual QString GetOS() = 0;
    // Every object the application holds: its address, its class and how
    // many hold it (the crash report's figures).
    using HeldVisitor = std::function<void(const void* address, const std::type_info& type, long holders)>;
    virtual void VisitHeldObjects(const HeldVisitor& visit) const = 0;

protected:
    SystemFacts() = default;
    SystemFacts(const SystemFacts&) = default;
    SystemFacts& operator=(const SystemFacts&) = default;
};
