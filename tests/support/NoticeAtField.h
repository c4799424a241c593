#pragma once

#include "widgets/FieldNotice.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// What the user reads at a field after a refusal: the text of the notice
// its window shows there, or NoNotice.
inline const QString NoNotice = QStringLiteral("(no notice)");

inline QString NoticeAt(const QWidget* field)
{
    const FieldNotice* notice = FieldNotice::Of(field->window());
    if (!notice || !notice->isVisible() || notice->Field() != field) return NoNotice;
    return notice->text();
}

// Puts the window's notice away, so that one seen afterwards is new.
inline void PutNoticeAway(const QWidget* field)
{
    if (FieldNotice* notice = FieldNotice::Of(field->window())) notice->hide();
}

// The controls of the field's window that the notice shown at the field
// hides: those that take the keyboard by Tab, the field's own containers
// left out. None is what the user needs after Tab at typing speed.
inline QStringList ControlsUnderNotice(const QWidget* field)
{
    QStringList hidden;
    const QWidget* window = field->window();
    const FieldNotice* notice = FieldNotice::Of(window);
    if (!notice || notice->isHidden()) return hidden;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (control == notice || control->isAncestorOf(field) || !control->isVisible()
            || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        if (notice->geometry().intersects(QRect(control->mapTo(window, QPoint(0, 0)), control->size())))
            hidden.append(control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                          : control->objectName());
    }
    return hidden;
}
