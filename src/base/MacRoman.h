#pragma once

#include <QByteArrayView>
#include <QString>

// Mac OS Roman, the text encoding of record files that are not UTF-8.
namespace MacRoman {

// Every byte is one character: below 128 ASCII, above it the Mac OS Roman
// character (0xDB is the euro sign).
QString Decode(QByteArrayView bytes);

}  // namespace MacRoman
