/*
 * Keeps each window's controls in a named child object, which the window owns and which is made at
 * the first Add.
 */
#include "widgets/WindowControls.h"

namespace {
const QString ListName = QStringLiteral("WindowControls");
}

WindowControls::WindowControls(QWidget* window) : QObject(window)
{
    setObjectName(ListName);
}

void WindowControls::Add(QWidget* window, QWidget* control)
{
    // Direct children only, so a list belonging to a nested widget is not found.
    auto* list = window->findChild<WindowControls*>(ListName, Qt::FindDirectChildrenOnly);
    if (!list) list = new WindowControls(window);
    list->controls_.append(control);
}

QList<QWidget*> WindowControls::Of(const QWidget* window)
{
    QList<QWidget*> controls;
    const auto* list = window->findChild<WindowControls*>(ListName, Qt::FindDirectChildrenOnly);
    if (!list) return controls;
    for (const QPointer<QWidget>& control : list->controls_) {
        // The QPointer of a destroyed control is null and is skipped.
        if (control) controls.append(control.data());
    }
    return controls;
}
