#pragma once

#include "dialogs/MessageWindowBase.h"

// A notice that keeps its caller waiting until OK.
class ModalMessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    ModalMessageWindow();
    static ModalMessageWindow* Instance() { return SingleInstance<ModalMessageWindow>::Instance(); }
    static ModalMessageWindow* Existing() { return SingleInstance<ModalMessageWindow>::Existing(); }

    QPushButton* OK() const { return Button(); }
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;
};
