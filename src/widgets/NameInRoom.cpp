/*
 * Fits a name to its room by shrinking the type first and cutting the text only at the smallest
 * size, then enlarging the type again around what was left. The caller's fit test sees the mark
 * and the text together, so a marked name gives up room to its mark. The marked names are one set
 * shared by the whole program, replaced at once and paired with a change count.
 */
#include "widgets/NameInRoom.h"

#include "widgets/LegibleFont.h"

#include <QPoint>

namespace {

QHash<QString, QString>& MarkedNames()
{
    static QHash<QString, QString> names;
    return names;
}

int Changes = 0;

NameInRoom::Drawing Drawn(const QString& name, const QString& mark, const QFont& design, const NameInRoom::FitsAt& fits,
                          NameElision::Kept kept)
{
    // Holds the caller's test and the mark by reference, so these tests must not outlive the call.
    auto fitsIn = [&](const QFont& font) {
        return [&fits, &mark, font](const QString& text) { return fits(mark + text, font); };
    };
    const int designSize = LegibleFont::PixelSize(design);
    auto at = [&](int size) { return size == designSize ? design : LegibleFont::AtPixelSize(design, size); };
    if (const int whole = LegibleFont::LargestGrowing(design, designSize, [&](const QFont& font) { return fitsIn(font)(name); });
        whole > 0)
        return {mark + name, at(whole)};
    // A design already below the legible floor keeps its own size: with a floor of 12, a design of
    // 10 stays at 10.
    const QFont floor = at(std::min(designSize, int(LegibleFont::SmallestPixelSize)));
    const QString shown = NameElision::Shown(name, fitsIn(floor), kept);
    const int size = LegibleFont::LargestGrowing(design, designSize, [&](const QFont& font) { return fitsIn(font)(shown); });
    // Where even the cut text fits at no size, it is still drawn, at the floor.
    return {mark + shown, size > 0 ? at(size) : floor};
}

}  // namespace

NameInRoom::Drawing NameInRoom::Of(const QString& name, const QFont& design, const FitsAt& fits, NameElision::Kept kept)
{
    return Drawn(name, Marked(name) ? MarkText() : QString(), design, fits, kept);
}

NameInRoom::Drawing NameInRoom::Unmarked(const QString& name, const QFont& design, const FitsAt& fits,
                                         NameElision::Kept kept)
{
    return Drawn(name, QString(), design, fits, kept);
}

QString NameInRoom::AtDesign(const QString& name, const QFont& design, const FitsAt& fits, NameElision::Kept kept)
{
    const QString mark = Marked(name) ? MarkText() : QString();
    return mark + NameElision::Shown(name, [&](const QString& text) { return fits(mark + text, design); }, kept);
}

NameElision::Kept NameInRoom::KeptIn(const QVariant& role)
{
    // A row without the role keeps nothing beyond its core.
    if (!role.canConvert<QPoint>()) return {};
    const QPoint kept = role.toPoint();
    return {kept.x(), kept.y()};
}

void NameInRoom::SetMarked(const QHash<QString, QString>& why)
{
    // Setting an equal set leaves the count alone, so results worked out earlier stay valid.
    if (MarkedNames() == why) return;
    MarkedNames() = why;
    ++Changes;
}

int NameInRoom::MarksChanged()
{
    return Changes;
}

bool NameInRoom::Marked(const QString& name)
{
    const QHash<QString, QString>& names = MarkedNames();
    return !names.isEmpty() && names.contains(name);
}

QString NameInRoom::MarkedWhy(const QString& name)
{
    return MarkedNames().value(name);
}

QString NameInRoom::ToolTip(const QString& name)
{
    const QString why = MarkedWhy(name);
    // A name marked with an empty reason gets no second line.
    return why.isEmpty() ? name : name + u'\n' + why;
}

QString NameInRoom::MarkText()
{
    return QStringLiteral("\u26A0 ");
}
