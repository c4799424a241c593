#pragma once

#include <QString>

class NetworkCalls;

// Qt Network and the libraries it brings are loaded the first time the
// program talks over a socket or lists its network interfaces, not at start:
// the module that holds them (network/NetworkCalls) stands beside the program,
// or where the build made it.
class NetworkModule {
public:
    // The module's calls, loaded once, from whichever thread asks first; null
    // when it cannot be loaded, with why in failure ("The network module "…"
    // could not be loaded: …").
    static const NetworkCalls* Calls(QString* failure = nullptr);
    // Loads the module from path: what Calls does once, for the tests.
    static const NetworkCalls* Load(const QString& path, QString* failure);
    // Where Calls loads it from.
    static QString Path();
};
