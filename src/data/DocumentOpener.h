#pragma once

#include <QUrl>

// Opens a document or web address in the system's default viewer. The
// application hands out the desktop's (DesktopDocumentOpener); tests put in
// one that opens nothing.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Whether the system took it; nobody waits for the viewer.
    virtual bool Open(const QUrl& url) = 0;

protected:
    DocumentOpener() = default;
    DocumentOpener(const DocumentOpener&) = default;
    DocumentOpener& operator=(const DocumentOpener&) = default;
};
