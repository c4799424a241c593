#pragma once

#include "dialogs/MessageWindowBase.h"

// A notice that leaves its caller running; a new one for every message.
class MessageWindow : public MessageWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit MessageWindow(const Services& services);

    QPushButton* OK() const { return Button(); }
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;
};
