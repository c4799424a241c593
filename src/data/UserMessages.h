#pragma once

#include <QString>

class RecordsByID;

// The answer of the name and information sheet.
struct NameInfoAnswer {
    // Save was pressed; the texts are filled after Cancel too.
    bool Saved = false;
    QString Name;
    QString Info;
};

// The answer of a pick-by-name window.
struct PickAnswer {
    bool Confirmed = false;
    // The chosen record's identifier; filled after Cancel too.
    QString RecordID;
};

// What the lower layers and the windows may tell or ask the user. The
// application implements it; they are handed it and never reach the
// application object itself.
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
    // An empty caption keeps the button's own ("Cancel", "OK").
    virtual bool GetAcceptCancelSheetMessage(const QString& message, const QString& cancelCaption,
                                             const QString& acceptCaption) = 0;
    virtual bool GetAcceptCancelSheetMessage(const QString& message) = 0;
    // True only when both this question and "Are you absolutely sure?" are accepted.
    virtual bool GetDoubleConfirm(const QString& message, const QString& cancelCaption,
                                  const QString& acceptCaption) = 0;
    // The name and information sheet, and the pick-by-name window.
    virtual NameInfoAnswer AskNameAndInfo(const QString& message, const QString& name, const QString& info) = 0;
    virtual PickAnswer AskToPick(const QString& message, const RecordsByID& choices, const QString& actionCaption) = 0;

protected:
    UserMessages() = default;
    UserMessages(const UserMessages&) = default;
    UserMessages& operator=(const UserMessages&) = default;
};
