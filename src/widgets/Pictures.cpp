#include "widgets/Pictures.h"

#include "base/AheadThread.h"

#include <QDir>
#include <QImage>
#include <array>

namespace {

constexpr std::array<const char*, 3> FileNames {"Tavrin_Icon_114px.png", "Program224x59.png", "CompanyName240x35.png"};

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

// The pictures read ahead, and the thread reading them; a thread still
// running at the end is waited for.
struct PicturesAhead {
    // Written by the thread, read once it has ended; of this generation only.
    std::array<QImage, FileNames.size()> Images;
    int Generation = -1;
    qsizetype Taken = 0;
    // Last, so that it is waited for before the images go.
    AheadThread Reader;
};

PicturesAhead& Ahead()
{
    static PicturesAhead ahead;
    return ahead;
}

struct CachedPicture {
    QPixmap picture;
    int generation = -1;
};

QPixmap Cached(CachedPicture& cache, std::size_t which)
{
    if (cache.generation != FolderGeneration()) cache = {};
    if (!cache.picture.isNull()) return cache.picture;
    if (Folder().isEmpty()) return {};
    PicturesAhead& ahead = Ahead();
    ahead.Reader.Wait();
    QImage& read = ahead.Images.at(which);
    if (ahead.Generation == FolderGeneration() && !read.isNull()) {
        // Read as QPixmap::load reads it; only the pixmap is made here.
        cache.picture = QPixmap::fromImage(std::move(read));
        read = QImage();
        ++ahead.Taken;
    } else {
        cache.picture.load(QDir(Folder()).filePath(QString::fromLatin1(FileNames.at(which))), "PNG");
    }
    cache.generation = FolderGeneration();
    return cache.picture;
}

}  // namespace

QPixmap Tavrin_Icon_114px()
{
    static CachedPicture cache;
    return Cached(cache, 0);
}

QPixmap Program224x59()
{
    static CachedPicture cache;
    return Cached(cache, 1);
}

QPixmap CompanyName240x35()
{
    static CachedPicture cache;
    return Cached(cache, 2);
}

namespace Pictures {

QString ResourceFolder() { return Folder(); }

void SetResourceFolder(const QString& folder)
{
    Folder() = folder;
    ++FolderGeneration();
}

void ReadAhead()
{
    PicturesAhead& ahead = Ahead();
    if (Folder().isEmpty() || (ahead.Reader.Started() && ahead.Generation == FolderGeneration())) return;
    // A read of a folder since left is of no use.
    ahead.Reader.Wait();
    ahead.Images = {};
    ahead.Generation = FolderGeneration();
    const QDir folder(Folder());
    // A thread that does not start leaves them to be read when first shown.
    ahead.Reader.Start([&ahead, folder] {
        for (std::size_t i = 0; i < FileNames.size(); ++i)
            ahead.Images.at(i).load(folder.filePath(QString::fromLatin1(FileNames.at(i))), "PNG");
    });
}

void EndReadAhead()
{
    PicturesAhead& ahead = Ahead();
    ahead.Reader.Wait();
    ahead.Images = {};
    ahead.Generation = -1;
}

qsizetype TakenAhead()
{
    return Ahead().Taken;
}

}  // namespace Pictures
