#include "server/ProductServerClient.h"

#include "app/App.h"
#include "server/NetworkHelperClass.h"

NetworkHelperClass& ProductServerClient()
{
    // App's client while it has one; the client keeps no state between
    // exchanges, so any other object serves as well.
    if (App::Exists() && App::Instance().NetworkHelper) return *App::Instance().NetworkHelper;
    static NetworkHelperClass client;
    return client;
}
