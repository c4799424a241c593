#pragma once

#include "dialogs/MessageWindowBase.h"

// The common report of a command's outcome: one text, OK, and the caller
// waits. A new sheet for every message.
class MessageSheetWindow : public MessageWindowBase {
    Q_OBJECT

public:
    using Services = LoopOnly;
    explicit MessageSheetWindow(const Services& services);

    QPushButton* OK() const { return Button(); }
    // Puts the text in only; the caller shows the sheet.
    void ShowMessage(const QString& message);

protected:
    void ButtonAction() override;
};
