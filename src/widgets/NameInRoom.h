#pragma once

#include "widgets/NameElision.h"

#include <QFont>
#include <QHash>
#include <QVariant>
#include <QString>
#include <functional>

// How a name is drawn in a room: whole, in the largest type down to the
// legible floor that holds it; else what the floor's type shows of it
// (NameElision), in the largest type that still holds that much. So more
// room never shows less, and what shows never runs past the room.
//
// A name the drug library holds against its rule (one kept from before the
// rule, which reads like another or cannot show its drug and strength in a
// drug popup) is drawn after a mark, never alike and unmarked.
class NameInRoom {
public:
    // The model role of the characters a row keeps besides its core
    // (NameElision::Kept), as a QPoint from x up to y.
    static constexpr int KeptRole = Qt::UserRole + 0x100;
    static NameElision::Kept KeptIn(const QVariant& role);

    // Whether the text fits the room drawn in the font.
    using FitsAt = std::function<bool(const QString& text, const QFont& font)>;

    struct Drawing {
        QString Text;
        QFont Font;
    };

    static Drawing Of(const QString& name, const QFont& design, const FitsAt& fits, NameElision::Kept kept = {});
    // The same, as though no name were marked.
    static Drawing Unmarked(const QString& name, const QFont& design, const FitsAt& fits, NameElision::Kept kept = {});
    // The largest type the whole name fits, and only then: a name cut in a
    // type that no smaller room changes (an open popup's rows).
    static QString AtDesign(const QString& name, const QFont& design, const FitsAt& fits, NameElision::Kept kept = {});

    // The names drawn after the mark, each with why.
    static void SetMarked(const QHash<QString, QString>& why);
    static bool Marked(const QString& name);
    static QString MarkedWhy(const QString& name);
    // The tooltip of a name shown cut or marked: the name, and why it is
    // marked.
    static QString ToolTip(const QString& name);
    // Counts the changes of the names marked, so that what was worked out
    // for a name before is known to be stale.
    static int MarksChanged();
    // "⚠ "
    static QString MarkText();
};
