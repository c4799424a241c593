#pragma once

#include "app/HostProbe.h"

#include <QStringList>

// Answers as told and remembers every host it was asked about.
class FakeHostProbe : public HostProbe {
public:
    bool Reachable = false;
    QStringList Asked;

    bool Answers(const QString& host) override
    {
        Asked.append(host);
        return Reachable;
    }
};
