#pragma once

#include "app/DialogResponder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;

// Answers the next modal windows in order, as a user would, from inside their
// own modal loop. A window nobody expected is recorded and dismissed.
class ScriptedDialogResponder : public DialogResponder {
public:
    using Answer = std::function<void(QDialog&)>;

    struct Seen {
        QString Title;
        QString Message;
    };

    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    // Clicks the push button of that object name.
    void ThenPress(const QString& buttonName);

    void ModalShown(QDialog& window) override;

    const QList<Seen>& SeenWindows() const { return seen_; }
    QStringList SeenMessages() const;
    const QStringList& Unexpected() const { return unexpected_; }
    bool AllAnswered() const { return answers_.empty(); }

    // The text a window shows: its "Message" label, or a message box's text.
    static QString MessageOf(const QDialog& window);
    static void Press(QDialog& window, const QString& buttonName);

private:
    std::deque<Answer> answers_;
    QList<Seen> seen_;
    QStringList unexpected_;
};
