/*
 * Leaves the modal window untouched, waiting for its user.
 */
#include "dialogs/DialogResponder.h"

void DialogResponder::ModalShown(QDialog&) {}
