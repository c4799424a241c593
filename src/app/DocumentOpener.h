#pragma once

#include <QUrl>

// Opens a document or web address in the system's default viewer; tests
// replace it so that nothing is opened.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Whether the system took it; nobody waits for the viewer.
    virtual bool Open(const QUrl& url);
};
