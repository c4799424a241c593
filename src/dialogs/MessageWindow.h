#pragma once

#include "dialogs/MessageWindowBase.h"

// A notice that leaves its caller running; a new one for every message.
class MessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    MessageWindow();

    QPushButton* OK() const { return Button(); }
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;
};
