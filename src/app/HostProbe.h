#pragma once

#include <QString>

// Whether a host answers; tests replace it so that nothing is pinged.
class HostProbe {
public:
    virtual ~HostProbe() = default;
    virtual bool Answers(const QString& host);
};
