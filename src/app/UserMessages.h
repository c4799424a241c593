#pragma once

#include <QString>
#include <QVariantList>

class RecordsByID;

// What the database, record, settings and server layers may tell or ask the user. The
// application object implements it; those layers are handed it and never
// reach the application object itself.
class UserMessages {
public:
    virtual ~UserMessages() = default;

    virtual void ShowMessage(const QString& message) = 0;
    virtual void ShowSheetMessage(const QString& message) = 0;
    // The plain alert: a modal box whose whole text is the message.
    virtual void ShowAlert(const QString& message) = 0;
    // The same, first showing the main window when no window is open, so the
    // sheet has one to sit on.
    virtual void ShowSheetMessageOverWindow(const QString& message) = 0;
    // Tells the message and ends the program.
    virtual void FatalErrorShutDown(const QString& message, const QString& title) = 0;
    // {Save pressed, name, information}.
    virtual QVariantList GetNameInfoSheetMessage(const QString& message, const QString& name, const QString& info) = 0;
    // {confirmed, record identifier}.
    virtual QVariantList GetByNameInfoSheetMessage(const QString& message, const RecordsByID& choices,
                                                   const QString& actionCaption) = 0;
    // Whether the program has begun to end; nothing more is asked then.
    virtual bool IsShuttingDown() const = 0;

protected:
    UserMessages() = default;
    UserMessages(const UserMessages&) = default;
    UserMessages& operator=(const UserMessages&) = default;
};
