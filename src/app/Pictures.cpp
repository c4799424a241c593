/*
 * Loads each picture from the resource folder on first use and keeps it in that function's own
 * static pixmap. Changing the folder therefore affects just the pictures not yet loaded.
 */
#include "app/Pictures.h"

#include <QDir>

namespace {

QString& Folder()
{
    static QString folder = QStringLiteral(":/pictures");
    return folder;
}

QPixmap Cached(QPixmap& cache, const char* fileName)
{
    // A failed load leaves the cache null, so the next call tries again.
    if (!cache.isNull()) return cache;
    if (Folder().isEmpty()) return {};
    cache.load(QDir(Folder()).filePath(QString::fromLatin1(fileName)), "PNG");
    return cache;
}

}  // namespace

QPixmap Tavrin_Icon_114px()
{
    static QPixmap cache;
    return Cached(cache, "Tavrin_Icon_114px.png");
}

QPixmap Program224x59()
{
    static QPixmap cache;
    return Cached(cache, "Program224x59.png");
}

QPixmap CompanyName240x35()
{
    static QPixmap cache;
    return Cached(cache, "CompanyName240x35.png");
}

namespace Pictures {

QString ResourceFolder() { return Folder(); }

void SetResourceFolder(const QString& folder) { Folder() = folder; }

}  // namespace Pictures
