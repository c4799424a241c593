#pragma once

#include "dialogs/TextRequestWindowBase.h"

// A sheet that asks for a password: the typed characters are masked.
class GetPasswordSheetWindow : public TextRequestWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit GetPasswordSheetWindow(const Services& services)
        : TextRequestWindowBase(services.Loop, QStringLiteral("Password"), true)
    {
    }
    static GetPasswordSheetWindow* Instance() { return SingleInstance<GetPasswordSheetWindow>::Instance(); }
    static GetPasswordSheetWindow* Existing() { return SingleInstance<GetPasswordSheetWindow>::Existing(); }
};
