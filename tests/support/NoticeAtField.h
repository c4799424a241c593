#pragma once

#include "widgets/FieldNotice.h"

#include <QString>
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
