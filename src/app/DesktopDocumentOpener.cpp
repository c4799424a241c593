/*
 * Hands the URL to Qt's desktop services and returns their answer.
 */
#include "app/DesktopDocumentOpener.h"

#include <QDesktopServices>

bool DesktopDocumentOpener::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
