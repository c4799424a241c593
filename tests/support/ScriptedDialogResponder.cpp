#include "support/ScriptedDialogResponder.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

void ScriptedDialogResponder::ThenPress(const QString& buttonName)
{
    Then([buttonName](QDialog& window) { Press(window, buttonName); });
}

void ScriptedDialogResponder::ModalShown(QDialog& window)
{
    seen_.append({window.windowTitle(), MessageOf(window)});
    Answer answer;
    if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
    } else {
        unexpected_.append(MessageOf(window));
        ADD_FAILURE() << "Unexpected window: " << MessageOf(window).toStdString();
        answer = [](QDialog& w) { w.done(0); };
    }
    // Runs once the window's own loop has started.
    QPointer<QDialog> target(&window);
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
        box->button(QMessageBox::Ok)->click();
        return;
    }
    auto* button = window.findChild<QPushButton*>(buttonName);
    if (!button) {
        ADD_FAILURE() << "No button " << buttonName.toStdString();
        window.done(0);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}
