#pragma once

class QDialog;

// Told of every modal window just before it runs its loop. The real one does
// nothing; the tests' one answers the window as a user would.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual void ModalShown(QDialog& window);
};
