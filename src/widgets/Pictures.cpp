#include "widgets/Pictures.h"

#include <QDir>

namespace {

QString& Folder()
{
    static QString folder = QStringLiteral(":/pictures");
    return folder;
}

// Counts the changes of the folder: a picture loaded from another folder is
// loaded again.
int& FolderGeneration()
{
    static int generation = 0;
    return generation;
}

struct CachedPicture {
    QPixmap picture;
    int generation = -1;
};

QPixmap Cached(CachedPicture& cache, const char* fileName)
{
    if (cache.generation != FolderGeneration()) cache = {};
    if (!cache.picture.isNull()) return cache.picture;
    if (Folder().isEmpty()) return {};
    cache.picture.load(QDir(Folder()).filePath(QString::fromLatin1(fileName)), "PNG");
    cache.generation = FolderGeneration();
    return cache.picture;
}

}  // namespace

QPixmap Tavrin_Icon_114px()
{
    static CachedPicture cache;
    return Cached(cache, "Tavrin_Icon_114px.png");
}

QPixmap Program224x59()
{
    static CachedPicture cache;
    return Cached(cache, "Program224x59.png");
}

QPixmap CompanyName240x35()
{
    static CachedPicture cache;
    return Cached(cache, "CompanyName240x35.png");
}

namespace Pictures {

QString ResourceFolder() { return Folder(); }

void SetResourceFolder(const QString& folder)
{
    Folder() = folder;
    ++FolderGeneration();
}

}  // namespace Pictures
