#pragma once

#include "base/RecordDictionary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// What each member of a record file may hold: one table for the envelope and
// one for each kind of record (drug, pump, medication combination), each
// member with its type, whether the file must have it, whether it may be
// empty, and its range. Every record file is read through its kind's table in
// one place (ExportEnvelope::FromBytes), so no import takes a member its
// table does not know, a figure of the wrong type or out of range, or a name
// that is none; and a kind without a table cannot be read at all.
class RecordMembers {
public:
    enum class Type {
        // Present, and never read: the envelope's dates and versions.
        Unread,
        // Carried along as the envelope's rule makes it (a number where the
        // member's text is numeric, the text otherwise) and used by nothing:
        // the record's own date and identifier, which an import replaces.
        Carried,
        // A text; a number, true or false is taken as its text. Never a list
        // or an object.
        Text,
        // A text, kept without characters that draw nothing, its blanks
        // trimmed and each inner run of blanks made one (StoredName): two
        // names a list would show alike are one.
        Name,
        // A number, or a text that is wholly one (IsNumberText), from 0 to
        // the largest figure its field shows.
        Number,
        // True or false: JSON's own, or the number 1 or 0.
        Flag,
        // A JSON object: the envelope's "Data".
        Object,
    };

    struct Member {
        QString Name;
        Type ValueType;
        // A file without it is refused; a member that is not required and is
        // missing is left out of the record.
        bool Required = true;
        // Whether null and the empty text (for a name, a blank one) are taken,
        // as no value; otherwise they are refused.
        bool MayBeEmpty = true;
        // A number's field pattern ("####.0000"): the largest figure it shows
        // is the top of the range, 0 the bottom; one without a point takes
        // whole numbers alone (a reservoir volume).
        QString Pattern = {};
        // Names a name may not take, ignoring letter case ("<New Drug>").
        QStringList Reserved = {};
    };

    // "Drug": the "File Type" of the kind's files; empty for the envelope.
    const QString& Kind() const { return kind_; }
    const QList<Member>& Members() const { return members_; }
    // What becomes of a member the table lacks.
    enum class Others {
        // Refused: a library row has no column for it.
        Refused,
        // Passed over: the envelope's own.
        Ignored,
        // Carried along unread, as the envelope's rule makes it: a combination's.
        Carried,
    };
    Others OtherMembers() const { return others_; }
    // Member names are matched exactly in the envelope, and ignoring letter
    // case in a record, as its columns are.
    Qt::CaseSensitivity NameMatch() const { return nameMatch_; }

    static const RecordMembers& Envelope();
    static const RecordMembers& Drug();
    static const RecordMembers& Pump();
    static const RecordMembers& MedicationCombination();
    // The table of the record kind, its letter case ignored; null for a kind
    // that has none.
    static const RecordMembers* ForKind(const QString& kind);

    // What reading an object through the table found: why it cannot be
    // taken, in one sentence that names the member at fault ("ReservoirVolume
    // is missing.", "Name is not a text."), or the record.
    struct Reading {
        QString refusal;
        RecordDictionary record;
        bool Taken() const { return refusal.isEmpty(); }
    };
    // The object's members as the record holds them, in the object's order:
    // under the table's spelling, texts and names as the text they are kept
    // as, numbers and flags as doubles, null for no value; an unread member
    // is left out. Members the table lacks are checked first, then each of
    // the table's in its order, then what the members must be together (a
    // drug's starting dose no higher than its maximum). Throws
    // UnsupportedFormatException for a carried member nesting a number no
    // text can hold.
    Reading Read(const RecordDictionary& object) const;

    // A drug, pump or combination name as it is stored and compared: the
    // characters that draw nothing (a zero-width space, a soft hyphen, a
    // direction mark) left out, its blanks (spaces, tabs, line ends,
    // no-break spaces) trimmed and each inner run of them made one space,
    // in Unicode's composed form. Letter case stays.
    static QString StoredName(const QString& name);

    // Whether the text, as it stands, is a decimal number: an optional sign,
    // digits with an optional point (or a point and digits), and an optional
    // exponent. "12.5", "1.50", "012" and "1e3" are; "", " 12", "12abc",
    // "1,5" and "INF" are not.
    static bool IsNumberText(QStringView text);

    // The most a text field holds; a longer text would be cut when shown.
    static constexpr qsizetype LongestText = 32767;

private:
    using Together = std::function<QString(const RecordDictionary&)>;
    RecordMembers(QString kind, QList<Member> members, Others others, Qt::CaseSensitivity nameMatch,
                  Together together = {});

    // Why the member's value cannot be taken; empty when it can, with the
    // value it is kept as in kept.
    QString ValueRefusal(const Member& member, const QVariant& value, QVariant& kept) const;
    qsizetype IndexOf(const QString& name) const;

    QString kind_;
    QList<Member> members_;
    Others others_;
    Qt::CaseSensitivity nameMatch_;
    Together together_;
};
