/*
 * Asks the font database once, at the first call, and gives that same answer from then on.
 */
#include "app/WindowFont.h"

#include <QFontDatabase>

QString WindowFont::Name()
{
    static const QString name = QFontDatabase::hasFamily(QStringLiteral("Geneva")) ? QStringLiteral("Geneva")
                                                                                   : QStringLiteral("DejaVu Sans");
    return name;
}
