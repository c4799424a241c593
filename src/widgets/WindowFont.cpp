#include "widgets/WindowFont.h"

#include "base/AheadThread.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <fontconfig/fontconfig.h>

namespace {

// The settings read ahead, and the thread reading them; a thread still
// running at the end is waited for.
struct SettingsAhead {
    AheadThread Reader;
    // Written by the thread, read once it has ended.
    FcConfig* Read = nullptr;
};

SettingsAhead& Ahead()
{
    static SettingsAhead ahead;
    return ahead;
}

const QString RegularFile = QStringLiteral(":/fonts/DejaVuSans.ttf");
const QString BoldFile = QStringLiteral(":/fonts/DejaVuSans-Bold.ttf");
const QString FixedFile = QStringLiteral(":/fonts/DejaVuSansMono.ttf");

struct CarriedFaces {
    QString Family = QStringLiteral("DejaVu Sans");
    QList<int> IDs;
    bool Loaded = true;
};

QString FamilyOf(int id, const QString& otherwise)
{
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? otherwise : families.first();
}

int Register(const QString& file)
{
    const QResource resource(file);
    // Stored uncompressed: the face is read where the program holds it.
    return resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        ? QFontDatabase::addApplicationFontFromData(
              QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())))
        : QFontDatabase::addApplicationFont(file);
}

const CarriedFaces& Faces()
{
    static const CarriedFaces faces = [] {
        // Once the settings read ahead are in place, the toolkit takes them
        // rather than reading its own.
        Ahead().Reader.Wait();
        CarriedFaces carried;
        for (const QString& file : {RegularFile, BoldFile}) {
            const int id = Register(file);
            carried.IDs.append(id);
            if (id < 0) carried.Loaded = false;
        }
        // The family as the regular file names it.
        carried.Family = FamilyOf(carried.IDs.at(0), carried.Family);
        return carried;
    }();
    return faces;
}

// Only the developer windows use it: registered when first asked for, so a
// start reads two faces, not three.
int FixedID()
{
    static const int id = Register(FixedFile);
    return id;
}

}  // namespace

void WindowFont::ReadSettingsAhead()
{
    SettingsAhead& ahead = Ahead();
    if (ahead.Reader.Started() || ahead.Read) return;
    // A thread that does not start leaves them to the toolkit, which reads
    // them itself as it always did.
    ahead.Reader.Start([&ahead] {
        if (FcInit()) ahead.Read = FcConfigGetCurrent();
    });
}

bool WindowFont::SettingsWereReadAhead()
{
    Ahead().Reader.Wait();
    return Ahead().Read && Ahead().Read == FcConfigGetCurrent();
}

bool WindowFont::Load()
{
    const CarriedFaces& faces = Faces();
    QFont font = QApplication::font();
    font.setFamily(faces.Family);
    // The widths the windows were laid out with are the face's own; full
    // hinting, where the computer's font settings ask for it, would round
    // every letter's width to a pixel and widen a caption by several.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (font != QApplication::font()) QApplication::setFont(font);
    return faces.Loaded;
}

QString WindowFont::Name()
{
    return Faces().Family;
}

QString WindowFont::FixedName()
{
    return FamilyOf(FixedID(), QStringLiteral("DejaVu Sans Mono"));
}

QStringList WindowFont::Files()
{
    return {RegularFile, BoldFile, FixedFile};
}

QList<int> WindowFont::FontIDs()
{
    return Faces().IDs + QList<int>{FixedID()};
}
