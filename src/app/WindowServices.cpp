/*
 * Casts Qt's one application object to the roles; a missing object and one of another class both
 * give null.
 */
#include "app/WindowServices.h"

#include <QCoreApplication>
#include <typeinfo>

WindowServices& WindowServices::Current()
{
    auto* services = dynamic_cast<WindowServices*>(QCoreApplication::instance());
    if (!services) throw std::bad_cast();
    return *services;
}

bool WindowServices::Exists()
{
    return dynamic_cast<WindowServices*>(QCoreApplication::instance()) != nullptr;
}
