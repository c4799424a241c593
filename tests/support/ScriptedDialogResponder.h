#pragma once

#include "dialogs/DialogResponder.h"

#include <QList>
#include <Qt>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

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
    // Replaces the text of the named field by typing, then clicks the button.
    void ThenType(const QString& fieldName, const QString& text, const QString& buttonName);
    // Selects a row of the window's list (-1 clears the selection), then
    // clicks the button.
    void ThenChooseRow(int row, const QString& buttonName);
    // Selects the row of the window's list whose column shows the text (the
    // last such row), then clicks the button.
    void ThenChooseRowShowing(const QString& text, int column, const QString& buttonName);
    // Presses the key where the window's focus is, as the keyboard would.
    void ThenKey(Qt::Key key);

    void ModalShown(QDialog& window) override;

    const QList<Seen>& SeenWindows() const { return seen_; }
    QStringList SeenMessages() const;
    const QStringList& Unexpected() const { return unexpected_; }
    bool AllAnswered() const { return answers_.empty(); }
    // Drops the answers no window took, so that a request that showed fewer
    // windows than expected leaves none to answer the next request's.
    void Forget() { answers_.clear(); }

    // The text a window shows: its "Message" label, or a message box's text.
    static QString MessageOf(const QDialog& window);
    static void Press(QDialog& window, const QString& buttonName);
    static void Type(QDialog& window, const QString& fieldName, const QString& text);
    static void ChooseRow(QDialog& window, int row);
    static void Key(QDialog& window, Qt::Key key);
    // The next control the Tab key reaches from this one.
    static QWidget* NextInTabOrder(QWidget* control);

private:
    std::deque<Answer> answers_;
    QList<Seen> seen_;
    QStringList unexpected_;
};
