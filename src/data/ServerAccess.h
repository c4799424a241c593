#pragma once

#include <memory>

class NetworkHelperClass;
class ReferenceHelperClass;

// The product server's client and the reference files, as the application
// holds them now.
class ServerAccess {
public:
    virtual ~ServerAccess() = default;
    // Null while start-up has not made it or after the end has released it.
    virtual std::shared_ptr<NetworkHelperClass> Network() const = 0;
    // The client the user's own exchanges go through: the one held now, else
    // one on the same environment, which serves alike (a client keeps
    // nothing between exchanges).
    virtual NetworkHelperClass& ProductServerClient() = 0;
    // Throws std::logic_error while there is none.
    virtual ReferenceHelperClass& References() const = 0;

protected:
    ServerAccess() = default;
    ServerAccess(const ServerAccess&) = default;
    ServerAccess& operator=(const ServerAccess&) = default;
};
