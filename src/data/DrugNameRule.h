#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class DatabaseHelperClass;

// What the drug library asks of a name before it takes it: that the name
// shows its drug and its strength where drug names are shown narrowest, and
// never reads or shows like a name the library holds. Only the windows'
// layer can measure what a name shows, so it answers.
class DrugNameRule {
public:
    virtual ~DrugNameRule() = default;

    // Why a library holding the held names cannot take the name, as stored;
    // empty where it can. The message names the other drug, or says the name
    // is too long to show its drug and strength, and says what to change.
    virtual QString Refusal(const QString& name, const QStringList& held) const = 0;

    // The names of the library's drugs but the one of that identifier, as
    // stored; none when the table could not be read (the database tells why).
    static std::optional<QStringList> HeldNames(DatabaseHelperClass& db, const QString& exceptID = {});

protected:
    DrugNameRule() = default;
    DrugNameRule(const DrugNameRule&) = default;
    DrugNameRule& operator=(const DrugNameRule&) = default;
};
