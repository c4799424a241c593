#pragma once

#include "dialogs/MessageWindowBase.h"

// The message of an error the program cannot go on from: its one button ends the program.
class FatalErrorMessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    FatalErrorMessageWindow();
    static FatalErrorMessageWindow* Instance() { return SingleInstance<FatalErrorMessageWindow>::Instance(); }
    static FatalErrorMessageWindow* Existing() { return SingleInstance<FatalErrorMessageWindow>::Existing(); }

    QPushButton* Button1() const { return Button(); }
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;
};
