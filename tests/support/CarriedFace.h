#pragma once

#include "widgets/WindowFont.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QRawFont>

// Which of the program's own font files a font's text is drawn from, told by
// the face's header table (its revision, dates and whole-file checksum), so
// that a face of the same name from the computer's fonts does not count.
namespace CarriedFace {

inline QByteArray Header(const QRawFont& face)
{
    return face.isValid() ? face.fontTable("head") : QByteArray();
}

// The position of the file in WindowFont::Files(); -1 when none of them.
inline int Of(const QFont& font)
{
    const QByteArray drawn = Header(QRawFont::fromFont(font));
    if (drawn.isEmpty()) return -1;
    const QStringList files = WindowFont::Files();
    for (int i = 0; i < files.size(); ++i) {
        QFile file(files.at(i));
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (Header(QRawFont(file.readAll(), 10)) == drawn) return i;
    }
    return -1;
}

}  // namespace CarriedFace
