#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

// A notice at a field, in the field's window: what was refused there and
// why. It stays in view for ShownMilliseconds whatever the focus does next
// (a tooltip leaves with the focus, and a notice read too late is none),
// unless the user types in another field first. It takes neither the focus
// nor a click: a click on it reaches the control beneath. One window shows
// one notice at a time, the latest.
class FieldNotice : public QLabel {
    Q_OBJECT

public:
    static constexpr int ShownMilliseconds = 5000;

    // Shows the text at the field: below it, above it or beside it, where
    // it hides no other control; it moves off a control the keyboard goes to.
    static void Show(QWidget* field, const QString& text);
    // Takes the window's notice away if it stands at the field: the field
    // was changed since, and it would tell of a text that is no more.
    static void Withdraw(const QWidget* field);
    // The notice of that window; null while it has never shown one.
    static FieldNotice* Of(const QWidget* window);

    // The text a printable key or a finished composition types; empty for
    // any other event (a command key, Return, a click, a paste).
    static QString TextTypedBy(const QEvent& event);

    // The field the notice was last shown at.
    QWidget* Field() const { return field_; }
    // Milliseconds until it goes by itself; -1 while hidden.
    int RemainingTime() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit FieldNotice(QWidget* window);
    void Place();

    QPointer<QWidget> field_;
    QTimer timer_;
};
