#pragma once

#include "data/HostProbe.h"

#include <QStringList>
#include <functional>

// Answers as told and remembers every host it was asked about.
class FakeHostProbe : public HostProbe {
public:
    bool Reachable = false;
    QStringList Asked;
    // Runs while the ping would run.
    std::function<void()> WhileAsked;

    bool Answers(const QString& host) override
    {
        Asked.append(host);
        if (WhileAsked) WhileAsked();
        return Reachable;
    }
};
