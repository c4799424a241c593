#pragma once

#include "dialogs/MessageWindowBase.h"

class ProgramLifetime;

// A notice that keeps its caller waiting until OK.
class ModalMessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit ModalMessageWindow(const Services& services);
    static ModalMessageWindow* Instance() { return SingleInstance<ModalMessageWindow>::Instance(); }
    static ModalMessageWindow* Existing() { return SingleInstance<ModalMessageWindow>::Existing(); }

    QPushButton* OK() const { return Button(); }
    void ShowMessage(const QString& message);

    // Shows the message on the one window and returns after its OK. A notice
    // that arrives while another is up waits its turn: notices are shown one
    // at a time in the order they came, none replaces another's text. Once
    // the program has begun to end, no notice is shown any more.
    static void ShowInTurn(const QString& message, const ProgramLifetime& lifetime);

protected:
    void ButtonAction() override;
};
