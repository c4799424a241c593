#pragma once

class QDialog;

// Runs a modal window's loop; the application tells the dialog responder first.
class ModalLoop {
public:
    virtual ~ModalLoop() = default;
    virtual int RunModal(QDialog& window) = 0;

protected:
    ModalLoop() = default;
    ModalLoop(const ModalLoop&) = default;
    ModalLoop& operator=(const ModalLoop&) = default;
};
