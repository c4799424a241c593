/*
 * Queues answers and plays them back, one for each modal window. The Then methods wrap Press,
 * Type, ChooseRow and Key in lambdas that hold their arguments by value; ModalShown takes the
 * front one and posts it to run against the live window. Answers must be queued in the order the
 * windows will appear, before each is shown. A widget that can't be found is reported with
 * ADD_FAILURE, so the test fails but runs on.
 */
#include "support/ScriptedDialogResponder.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

void ScriptedDialogResponder::ThenPress(const QString& buttonName)
{
    Then([buttonName](QDialog& window) { Press(window, buttonName); });
}

void ScriptedDialogResponder::ThenType(const QString& fieldName, const QString& text, const QString& buttonName)
{
    Then([=](QDialog& window) {
        // Type returns after a missing field, so the button is pressed even then.
        Type(window, fieldName, text);
        Press(window, buttonName);
    });
}

void ScriptedDialogResponder::ThenChooseRow(int row, const QString& buttonName)
{
    Then([=](QDialog& window) {
        ChooseRow(window, row);
        Press(window, buttonName);
    });
}

void ScriptedDialogResponder::ThenChooseRowShowing(const QString& text, int column, const QString& buttonName)
{
    Then([=](QDialog& window) {
        auto* list = window.findChild<QTreeWidget*>();
        if (!list) {
            ADD_FAILURE() << "No list in the window";
            return;
        }
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(column) == text) list->setCurrentItem(list->topLevelItem(row));
        }
        Press(window, buttonName);
    });
}

void ScriptedDialogResponder::ThenKey(Qt::Key key)
{
    Then([key](QDialog& window) { Key(window, key); });
}

void ScriptedDialogResponder::ModalShown(QDialog& window)
{
    seen_.append({window.windowTitle(), MessageOf(window)});
    Answer answer;
    if (!answers_.empty()) {
        // Taken off the queue before it runs, so a window that the answer itself opens gets the
        // next one.
        answer = std::move(answers_.front());
        answers_.pop_front();
    } else {
        unexpected_.append(MessageOf(window));
        ADD_FAILURE() << "Unexpected window: " << MessageOf(window).toStdString();
        answer = [](QDialog& w) { w.done(0); };
    }
    // Runs once the window's own loop has started.
    QPointer<QDialog> target(&window);
    // The window is the timer's context, so its destruction cancels the call; the lambda keeps its
    // own copy of the answer, since the local one is gone by then.
    QTimer::singleShot(0, &window, [target, answer] {
        if (target) answer(*target);
    });
}

QStringList ScriptedDialogResponder::SeenMessages() const
{
    QStringList messages;
    for (const Seen& seen : seen_) messages.append(seen.Message);
    return messages;
}

QString ScriptedDialogResponder::MessageOf(const QDialog& window)
{
    if (auto* box = qobject_cast<const QMessageBox*>(&window)) return box->text();
    if (auto* label = window.findChild<QLabel*>(QStringLiteral("Message"))) return label->text();
    return {};
}

void ScriptedDialogResponder::Press(QDialog& window, const QString& buttonName)
{
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        // buttonName is ignored for a message box, which must have a standard Ok button.
        box->button(QMessageBox::Ok)->click();
        return;
    }
    auto* button = window.findChild<QPushButton*>(buttonName);
    if (!button) {
        ADD_FAILURE() << "No button " << buttonName.toStdString();
        // Ends the window's loop, which would otherwise wait on for an answer.
        window.done(0);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void ScriptedDialogResponder::Type(QDialog& window, const QString& fieldName, const QString& text)
{
    auto* field = window.findChild<QLineEdit*>(fieldName);
    if (!field) {
        ADD_FAILURE() << "No field " << fieldName.toStdString();
        return;
    }
    field->setFocus();
    field->selectAll();
    // Keys typed over the selection replace it, but an empty string sends no key and would leave
    // the old text.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void ScriptedDialogResponder::ChooseRow(QDialog& window, int row)
{
    auto* list = window.findChild<QTreeWidget*>();
    if (!list) {
        ADD_FAILURE() << "No list in the window";
        return;
    }
    if (row < 0) {
        list->clearSelection();
        return;
    }
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) {
        ADD_FAILURE() << "No row " << row;
        return;
    }
    list->setCurrentItem(item);
}

void ScriptedDialogResponder::Key(QDialog& window, Qt::Key key)
{
    // With no focused child, the window itself gets the key.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key);
}

QWidget* ScriptedDialogResponder::NextInTabOrder(QWidget* control)
{
    // The chain is a ring, so the walk stops at the control itself if no other takes Tab.
    QWidget* next = control->nextInFocusChain();
    while (next != control && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}
