#include "widgets/DrugNameDoor.h"

#include "data/NameSkeleton.h"
#include "widgets/FittingPopupMenu.h"
#include "widgets/NameElision.h"

#include <QSet>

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

const DrugNameDoor::Texts& DrugNameDoor::Of(const QString& name) const
{
    FittingPopupMenu& popup = Popup();
    // What a name shows depends on the popup's type and room alone.
    const QString place = popup.DesignFont().key() + u'/' + QString::number(popup.TextRoom());
    if (place != placeKey_) {
        placeKey_ = place;
        texts_.clear();
    }
    const auto known = texts_.constFind(name);
    if (known != texts_.cend()) return *known;
    ++workedOut_;
    Texts texts;
    texts.Skeleton = NameSkeleton::Of(name);
    const QString narrowest = popup.ShownOf(name, {}, false).Text;
    if (narrowest == name) {
        texts.Shown = {name};
    } else {
        const QStringList steps = NameElision::Steps(name);
        const qsizetype at = steps.indexOf(narrowest);
        if (at >= 0) texts.Shown = steps.mid(at);
    }
    for (const QString& shown : texts.Shown) texts.ShownSkeletons.append(NameSkeleton::Of(shown));
    return *texts_.insert(name, texts);
}

void DrugNameDoor::WorkOut(const QStringList& names) const
{
    for (const QString& name : names) Of(name);
}

QString DrugNameDoor::Narrowest(const QString& name) const
{
    return Popup().ShownOf(name, {}, false).Text;
}

QStringList DrugNameDoor::Shown(const QString& name) const
{
    return Of(name).Shown;
}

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
    const Texts& texts = Of(name);
    for (const QString& other : held) {
        if (Of(other).Skeleton == texts.Skeleton) {
            return QStringLiteral("The drug name %1 reads like %2, which the drug library already holds.  Please give "
                                  "this drug a name that differs from it in its letters, not only in how they are "
                                  "written.")
                .arg(Quoted(name), Quoted(other));
        }
    }
    if (texts.Shown.isEmpty()) {
        return QStringLiteral("The drug name %1 is too long to show its drug and its strength in the calculator's drug "
                              "popups: not even %2 fits there.  Please write its strength shorter (as \"1 mg/ml\" for "
                              "\"1000 micrograms/ml\") or with fewer figures.")
            .arg(Quoted(name), Quoted(NameElision::Core(name)));
    }
    QHash<QString, QString> shows;
    for (qsizetype at = 0; at < texts.Shown.size(); ++at) shows.insert(texts.ShownSkeletons[at], texts.Shown[at]);
    for (const QString& other : held) {
        for (const QString& skeleton : Of(other).ShownSkeletons) {
            const auto alike = shows.constFind(skeleton);
            if (alike == shows.cend()) continue;
            return QStringLiteral("The drug name %1 would look like %2, which the drug library already holds: both can "
                                  "show as %3 in the calculator's drug popups and lists.  Please change its first words "
                                  "or its strength so that the two are told apart.")
                .arg(Quoted(name), Quoted(other), Quoted(*alike));
        }
    }
    return {};
}

QHash<QString, QString> DrugNameDoor::Broken(const QStringList& names) const
{
    QHash<QString, QString> broken;
    // Each text any name can show, by its skeleton, and the first name that
    // shows it.
    QHash<QString, qsizetype> shownBy;
    for (qsizetype at = 0; at < names.size(); ++at) {
        const QString& name = names[at];
        const Texts& texts = Of(name);
        if (texts.Shown.isEmpty()) {
            broken.insert(name, QStringLiteral("Cannot show its drug and its strength in a drug popup: please rename it."));
            continue;
        }
        QSet<qsizetype> alike;
        for (const QString& skeleton : texts.ShownSkeletons) {
            const auto first = shownBy.constFind(skeleton);
            if (first == shownBy.cend()) {
                shownBy.insert(skeleton, at);
            } else if (*first != at) {
                alike.insert(*first);
            }
        }
        for (const qsizetype other : alike) {
            const QString& otherName = names[other];
            const QString why = QStringLiteral("Can be mistaken for %1: please rename it.");
            if (!broken.contains(name)) broken.insert(name, why.arg(Quoted(otherName)));
            if (!broken.contains(otherName)) broken.insert(otherName, why.arg(Quoted(name)));
        }
    }
    return broken;
}
