#pragma once

#include "dialogs/TextRequestWindowBase.h"

// A sheet that asks for one line of text and shows what is typed.
class GetInputSheetWindow : public TextRequestWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit GetInputSheetWindow(const Services& services)
        : TextRequestWindowBase(services.Loop, QStringLiteral("Input"), false)
    {
    }
    static GetInputSheetWindow* Instance() { return SingleInstance<GetInputSheetWindow>::Instance(); }
    static GetInputSheetWindow* Existing() { return SingleInstance<GetInputSheetWindow>::Existing(); }
};
