#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The controls of a window in the order the window created them: the order
// in which the record binding visits them. A window adds each control as it
// makes it; a control that has been destroyed drops out of the list.
class WindowControls : public QObject {
    Q_OBJECT

public:
    static void Add(QWidget* window, QWidget* control);
    static QList<QWidget*> Of(const QWidget* window);

private:
    explicit WindowControls(QWidget* window);

    QList<QPointer<QWidget>> controls_;
};
