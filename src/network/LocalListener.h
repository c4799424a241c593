#pragma once

// A local socket listened on (NetworkCalls::Listen); it stops listening and
// its socket goes when it is destroyed.
class LocalListener {
public:
    virtual ~LocalListener() = default;
};
