#pragma once

#include "dialogs/TextRequestWindowBase.h"

// A movable modal window that asks for a secret text. Its title is the
// program's name whatever the message says.
class GetPasswordWindow : public TextRequestWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit GetPasswordWindow(const Services& services)
        : TextRequestWindowBase(services.Loop, QStringLiteral("Tavrin"), true)
    {
    }
    static GetPasswordWindow* Instance() { return SingleInstance<GetPasswordWindow>::Instance(); }
    static GetPasswordWindow* Existing() { return SingleInstance<GetPasswordWindow>::Existing(); }
};
