#pragma once

#include <QString>

// The windows the reference documents are shown in.
class ReferenceWindows {
public:
    virtual ~ReferenceWindows() = default;

    // Opens the HTML text in a new viewer window, its links and pictures
    // read from the folder, and returns at once.
    virtual void ShowDocument(const QString& html, const QString& title, const QString& folder) = 0;
    // Shows the agreement with the message and waits for the user's answer:
    // true when it was accepted.
    virtual bool AcceptAgreement(const QString& message, const QString& html, const QString& folder) = 0;

protected:
    ReferenceWindows() = default;
    ReferenceWindows(const ReferenceWindows&) = default;
    ReferenceWindows& operator=(const ReferenceWindows&) = default;
};
