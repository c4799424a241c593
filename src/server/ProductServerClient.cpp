#include "server/ProductServerClient.h"

#include "app/WindowServices.h"
#include "server/NetworkHelperClass.h"

#include <memory>

NetworkHelperClass& ProductServerClient()
{
    // Its callers are windows, which live only under the application object.
    WindowServices& app = WindowServices::Current();
    // App's client while it has one; the client keeps no state between
    // exchanges, so any other object on the same environment serves as well.
    if (const std::shared_ptr<NetworkHelperClass> held = app.Network()) return *held;
    // Made for this application object: one made for an earlier one would
    // read an environment that is gone.
    static std::unique_ptr<NetworkHelperClass> client;
    static const WindowServices* madeFor = nullptr;
    if (!client || madeFor != &app) {
        client = std::make_unique<NetworkHelperClass>(app);
        madeFor = &app;
    }
    return *client;
}
