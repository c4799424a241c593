#pragma once

#include "base/RecordDictionary.h"

#include <QList>
#include <QString>
#include <utility>

// The nine lines that describe a pump, caption and value, as the calculator
// shows them under its popup and the pump library report prints them.
class PumpDescription {
public:
    using Lines = QList<std::pair<QString, QString>>;

    static Lines Of(const RecordDictionary& pump);
    // The pump in one line, as the popup and the pick list name it:
    // "Medtronic Synchromed II (20 ml reservoir)". Pumps share names.
    static QString Title(const RecordDictionary& pump);
    // Where the pump's own name lies in its title: from, up to.
    static std::pair<qsizetype, qsizetype> TitleName(const RecordDictionary& pump);
    // The lines, each caption followed by its value, joined by the line end.
    static QString Text(const RecordDictionary& pump, const QString& lineEnd);
};
