/*
 * A shown modal dialog gets no response by default.
 */
#include "app/DialogResponder.h"

void DialogResponder::ModalShown(QDialog&) {}
