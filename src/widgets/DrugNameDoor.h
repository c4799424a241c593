#pragma once

#include "data/DrugNameRule.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FittingPopupMenu;

// The drug library's rule for names, kept where names enter it (New,
// Update, Import, a combination's drug added back) rather than where they
// are drawn, whose room is fixed and small. A name is taken where:
// - it reads like no name held (ICU's confusable skeleton: an accent
//   written two ways, a Cyrillic letter, the micro sign);
// - the narrowest place names are drawn, a calculator row's closed drug
//   popup at the legible floor, shows its core: its drug's first word
//   first and its strength whole (NameElision);
// - no text it can show anywhere, from what that popup shows of it to the
//   whole of it, is one a name held can show.
// Every place shows a name as much as that popup does or more, so no two
// names of the library ever draw alike.
class DrugNameDoor : public DrugNameRule {
public:
    // The narrowest place: the calculator's drug popup where there is one,
    // else one made of the popup's design size.
    DrugNameDoor(QSize popupSize, std::function<FittingPopupMenu*()> shownPopup = {});
    ~DrugNameDoor() override;

    QString Refusal(const QString& name, const QStringList& held) const override;

    // The names that break the rule beside the others (a library made before
    // it), each with a short why: "reads like "…"", "cannot show its drug and
    // strength in a drug popup".
    QHash<QString, QString> Broken(const QStringList& names) const;

    // Works out what the names show, so that a later check of them is quick.
    void WorkOut(const QStringList& names) const;

    // Every text the name can show, from what the narrowest place shows of
    // it to the name whole; none where not even its core fits there.
    QStringList Shown(const QString& name) const;
    // How many names had their texts worked out (each once while the place
    // stays the same).
    qint64 NamesWorkedOut() const { return workedOut_; }

private:
    // Hashes of the skeletons of the name whole and of every text it can show.
    struct Looks {
        size_t Whole = 0;
        QList<size_t> Shown;
    };
    // By value: working out another name may move those kept.
    Looks Of(const QString& name) const;
    static size_t Look(const QString& text);
    // Takes the popup's type and room as they are now.
    void Place() const;
    QStringList ShownAtPlace(const QString& name) const;
    // Whether the two share a hash of what they can show.
    static bool LooksMeet(const Looks& a, const Looks& b);
    // A text of the name that the other can show alike; empty where none.
    QString AlikeText(const QString& name, const QString& other) const;
    FittingPopupMenu& Popup() const;

    QSize popupSize_;
    std::function<FittingPopupMenu*()> shownPopup_;
    // Never shown; a caller that deletes every window may delete it too.
    mutable QPointer<FittingPopupMenu> standIn_;
    // Worked out for the place as it was: its font and room.
    mutable QString placeKey_;
    mutable std::optional<QFontMetricsF> floor_;
    mutable int room_ = 0;
    mutable QHash<QString, Looks> looks_;
    mutable qint64 workedOut_ = 0;
};
