/*
 * Hands the URL to Qt's desktop services and returns their answer.
 */
#include "app/DocumentOpener.h"

#include <QDesktopServices>

bool DocumentOpener::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
