#pragma once

#include "data/DocumentOpener.h"

// The desktop's default viewer of each kind of document.
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool Open(const QUrl& url) override;
};
