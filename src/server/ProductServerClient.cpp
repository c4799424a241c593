#include "server/ProductServerClient.h"

#include "app/App.h"
#include "server/NetworkHelperClass.h"

NetworkHelperClass& ProductServerClient()
{
    // Its callers are windows, which live only under the application object.
    App& app = App::Instance();
    // App's client while it has one; the client keeps no state between
    // exchanges, so any other object on the same environment serves as well.
    if (app.NetworkHelper) return *app.NetworkHelper;
    static NetworkHelperClass client(app);
    return client;
}
