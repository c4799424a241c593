#pragma once

#include "dialogs/MessageWindowBase.h"

class ProgramLifetime;

// The message of an error the program cannot go on from: its one button ends the program.
class FatalErrorMessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    struct Services {
        ModalLoop& Loop;
        // What the button ends.
        ProgramLifetime& Lifetime;
    };
    explicit FatalErrorMessageWindow(const Services& services);
    static FatalErrorMessageWindow* Instance() { return SingleInstance<FatalErrorMessageWindow>::Instance(); }
    static FatalErrorMessageWindow* Existing() { return SingleInstance<FatalErrorMessageWindow>::Existing(); }

    QPushButton* Button1() const { return Button(); }
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;

private:
    ProgramLifetime& lifetime_;
};
