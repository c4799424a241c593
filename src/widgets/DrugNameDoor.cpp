/*
 * Decides whether drug names can be told apart, either one name against those held (Refusal) or a
 * whole list against itself (Broken). Both reduce a name, through Of, to hashes of the texts it
 * can show and compare those, then confirm a match on the texts themselves. The hashes hold for
 * one place, the popup's floor font and room; Place compares these with the last ones and empties
 * the store when they differ, so it must run before anything is measured or looked up.
 */
#include "widgets/DrugNameDoor.h"

#include "data/NameSkeleton.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/LegibleFont.h"
#include "widgets/NameElision.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

}  // namespace

DrugNameDoor::DrugNameDoor(QSize popupSize, std::function<FittingPopupMenu*()> shownPopup)
    : popupSize_(popupSize), shownPopup_(std::move(shownPopup))
{
}

DrugNameDoor::~DrugNameDoor()
{
    // The pointer is null if the popup was deleted elsewhere, and deleting null does nothing.
    delete standIn_.data();
}

FittingPopupMenu& DrugNameDoor::Popup() const
{
    if (FittingPopupMenu* shown = shownPopup_ ? shownPopup_() : nullptr) return *shown;
    if (!standIn_) {
        standIn_ = new FittingPopupMenu();
        standIn_->resize(popupSize_);
    }
    return *standIn_;
}

void DrugNameDoor::Place() const
{
    FittingPopupMenu& popup = Popup();
    // What a name shows depends on the popup's type at the floor and its
    // room alone.
    const int room = popup.TextRoom();
    // The smaller of the two sizes: were the smallest legible size 9, a design of 12 would be
    // measured at 9, and one of 8 would stay at 8.
    const QFont& design = popup.DesignFont();
    const QFont floor =
        LegibleFont::AtPixelSize(design, std::min(LegibleFont::PixelSize(design), int(LegibleFont::SmallestPixelSize)));
    const QString place = floor.key() + u'/' + QString::number(room);
    // The first call cannot return here, as the key holds a '/' and placeKey_ starts empty; so
    // floor_ is set before ShownAtPlace reads it.
    if (place == placeKey_) return;
    placeKey_ = place;
    looks_.clear();
    floor_ = QFontMetricsF(floor);
    room_ = room;
}

QStringList DrugNameDoor::ShownAtPlace(const QString& name) const
{
    // Measured at the floor alone, as the popup measures it there: what it
    // draws in larger type is this text or a later step, and every step from
    // here to the whole name is counted as shown.
    const QString narrowest = NameElision::Shown(
        name, [this](const QString& shown) { return std::ceil(floor_->horizontalAdvance(shown)) <= room_; });
    if (narrowest == name) return {name};
    const QStringList steps = NameElision::Steps(name);
    const qsizetype at = steps.indexOf(narrowest);
    // With five steps and the narrowest at index 3, the last two are returned. A text that is not
    // among the steps gives an empty list, which the callers read as a name that cannot show its
    // core.
    return at >= 0 ? steps.mid(at) : QStringList();
}

size_t DrugNameDoor::Look(const QString& text)
{
    // The fixed seed keeps hashes comparable. Equal skeletons give equal hashes, but equal hashes
    // do not prove equal skeletons.
    return qHash(NameSkeleton::Of(text), 0);
}

DrugNameDoor::Looks DrugNameDoor::Of(const QString& name) const
{
    Place();
    const auto known = looks_.constFind(name);
    if (known != looks_.cend()) return *known;
    ++workedOut_;
    // Kept as hashes of the skeletons, not the texts: a library of ten
    // thousand names keeps a few numbers for each. A match of hashes is
    // checked on the texts before anything is said.
    Looks looks;
    looks.Whole = Look(name);
    for (const QString& shown : ShownAtPlace(name)) looks.Shown.append(Look(shown));
    return *looks_.insert(name, looks);
}

void DrugNameDoor::WorkOut(const QStringList& names) const
{
    for (const QString& name : names) Of(name);
}

QStringList DrugNameDoor::Shown(const QString& name) const
{
    Place();
    return ShownAtPlace(name);
}

// The first check that fails gives the reason, and an empty text means the name is taken. An
// identical name would also pass for one that reads alike, so it is tested first to get the
// plainer message.
QString DrugNameDoor::Refusal(const QString& name, const QStringList& held) const
{
    if (name.contains(NameElision::Mark())) {
        return QStringLiteral("The drug name %1 holds \"%2\", which reads as part of a name left out.  Please write "
                              "the name without it.")
            .arg(Quoted(name), NameElision::Mark());
    }
    if (held.contains(name)) {
        return QStringLiteral("The drug library already holds a drug named %1.  Please give this drug another name.")
            .arg(Quoted(name));
    }
    const Looks looks = Of(name);
    const QString skeleton = NameSkeleton::Of(name);
    for (const QString& other : held) {
        // The hashes are compared first, so the other name's skeleton is worked out again only
        // where they agree.
        if (Of(other).Whole == looks.Whole && NameSkeleton::Of(other) == skeleton) {
            return QStringLiteral("The drug name %1 reads like %2, which the drug library already holds.  Please give "
                                  "this drug a name that differs from it in its letters, not only in how they are "
                                  "written.")
                .arg(Quoted(name), Quoted(other));
        }
    }
    // Must come before the last loop: an empty list meets no other name's, so the name would be
    // taken.
    if (looks.Shown.isEmpty()) {
        return QStringLiteral("The drug name %1 is too long to show its drug and its strength in the calculator's drug "
                              "popups: not even %2 fits there.  Please write its strength shorter (as \"1 mg/ml\" for "
                              "\"1000 micrograms/ml\") or with fewer figures.")
            .arg(Quoted(name), Quoted(NameElision::Core(name)));
    }
    for (const QString& other : held) {
        if (!LooksMeet(looks, Of(other))) continue;
        const QString alike = AlikeText(name, other);
        // The hashes met by chance and no text is shared.
        if (alike.isEmpty()) continue;
        return QStringLiteral("The drug name %1 would look like %2, which the drug library already holds: both can "
                              "show as %3 in the calculator's drug popups and lists.  Please change its first words "
                              "or its strength so that the two are told apart.")
            .arg(Quoted(name), Quoted(other), Quoted(alike));
    }
    return {};
}

QHash<QString, QString> DrugNameDoor::Broken(const QStringList& names) const
{
    QHash<QString, QString> broken;
    // Each look any name can show, and the first name that shows it.
    QHash<size_t, qsizetype> shownBy;
    for (qsizetype at = 0; at < names.size(); ++at) {
        const QString& name = names[at];
        const Looks looks = Of(name);
        if (looks.Shown.isEmpty()) {
            broken.insert(name, QStringLiteral("Cannot show its drug and its strength in a drug popup: please rename it."));
            continue;
        }
        // A set, since two names often share several looks and each pair needs its texts compared
        // once.
        QSet<qsizetype> alike;
        for (const size_t look : looks.Shown) {
            const auto first = shownBy.constFind(look);
            if (first == shownBy.cend()) {
                shownBy.insert(look, at);
            } else if (*first != at) {
                alike.insert(*first);
            }
        }
        for (const qsizetype other : alike) {
            const QString& otherName = names[other];
            if (AlikeText(name, otherName).isEmpty()) continue;
            const QString why = QStringLiteral("Can be mistaken for %1: please rename it.");
            // The first reason found is kept, as insert would replace it. If A, B and C all show
            // one text, B and C name A, while A goes on naming B.
            if (!broken.contains(name)) broken.insert(name, why.arg(Quoted(otherName)));
            if (!broken.contains(otherName)) broken.insert(otherName, why.arg(Quoted(name)));
        }
    }
    return broken;
}

bool DrugNameDoor::LooksMeet(const Looks& a, const Looks& b)
{
    return std::any_of(b.Shown.cbegin(), b.Shown.cend(), [&a](size_t look) { return a.Shown.contains(look); });
}

QString DrugNameDoor::AlikeText(const QString& name, const QString& other) const
{
    // The hashes met: the texts tell whether the two truly can show alike.
    QHash<QString, QString> shows;
    for (const QString& text : Shown(name)) shows.insert(NameSkeleton::Of(text), text);
    for (const QString& otherText : Shown(other)) {
        const auto alike = shows.constFind(NameSkeleton::Of(otherText));
        // The text returned is the first name's own form, which may be written differently from
        // the other's.
        if (alike != shows.cend()) return *alike;
    }
    return {};
}
