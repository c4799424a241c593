#include "widgets/NumberFieldValidator.h"

#include <algorithm>

bool NumberFieldValidator::IsDigit(QChar c)
{
    // Only the digits the number reader reads: another script's digit would
    // read as nothing.
    return c >= u'0' && c <= u'9';
}

NumberFieldValidator::NumberFieldValidator(QObject* parent)
    : QValidator(parent), description_(QStringLiteral("A number, starting with a digit, a sign or the point"))
{
}

NumberFieldValidator::NumberFieldValidator(const QString& mask, QObject* parent) : NumberFieldValidator(parent)
{
    SetMask(mask);
}

void NumberFieldValidator::SetMask(const QString& mask)
{
    masked_ = true;
    places_ = FieldMask::Parse(mask);
    description_ = FieldMask::Description(mask);
}

QString NumberFieldValidator::Description() const
{
    return description_;
}

bool NumberFieldValidator::Takes(QStringView text) const
{
    if (text.isEmpty()) return true;
    if (!masked_) {
        const QChar first = text.front();
        return IsDigit(first) || first == u'-' || first == u'+' || first == u'.';
    }
    qsizetype i = 0;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i > places_.Whole) return false;
    if (i == text.size()) return true;
    if (places_.Decimals < 0 || text[i] != u'.') return false;
    const qsizetype point = i++;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i == text.size() && i - point - 1 <= places_.Decimals;
}

QString NumberFieldValidator::RefusedKeyNotice(QStringView key, QStringView text) const
{
    const QString afterIt = QStringLiteral(": the digits after it were not taken");
    // A digit beyond what the mask holds: "12345.5" in a field of four
    // whole digits is not 1234.5.
    if (!key.isEmpty() && std::all_of(key.begin(), key.end(), IsDigit))
        return description_ + QStringLiteral(": what was typed after the refused digit was not taken");
    if (key == u"," || key == u".") {
        // Called by the key the user pressed: a comma is the point only once
        // it is taken.
        const QString separator = key == u"," ? QStringLiteral("comma") : QStringLiteral("point");
        if (masked_ && places_.Decimals < 0)
            return QStringLiteral("Whole numbers only: the digits after the %1 were not taken").arg(separator);
        if (text.contains(u'.')) {
            return QStringLiteral("One decimal point only: the digits after the %1 were not taken")
                .arg(key == u"." ? QStringLiteral("second point") : separator);
        }
        return QStringLiteral("The ") + separator + QStringLiteral(" does not fit there") + afterIt;
    }
    if (masked_ && (key == u"-" || key == u"+"))
        return QStringLiteral("No sign in this field: the digits after '%1' were not taken").arg(key);
    if (key.size() == 1 && key.front().isSpace()) return QStringLiteral("A space is not part of a number") + afterIt;
    // An apostrophe is quoted the other way.
    const QChar quote = key.contains(u'\'') ? u'"' : u'\'';
    return quote + key.toString() + quote + QStringLiteral(" is not part of a number") + afterIt;
}

QString NumberFieldValidator::CommandKeyNotice(const QString& key)
{
    return key + QStringLiteral(" types nothing in a number field: the digits after it were not taken");
}

QString NumberFieldValidator::EmptyPasteNotice()
{
    return QStringLiteral("The clipboard holds no figure: nothing was changed");
}

bool NumberFieldValidator::IsFigure(QChar c)
{
    return c.isDigit() || c == u'.' || c == u',';
}

void NumberFieldValidator::Hold(const QString& text)
{
    holding_ = true;
    heldText_ = text;
}

void NumberFieldValidator::SetPlace(int start, int end)
{
    placeStart_ = start;
    placeEnd_ = end;
}

QStringView NumberFieldValidator::Brought(QStringView input, QStringView before)
{
    const qsizetype most = std::min(input.size(), before.size());
    qsizetype front = 0;
    while (front < most && input[front] == before[front]) ++front;
    qsizetype back = 0;
    while (back < most - front && input[input.size() - 1 - back] == before[before.size() - 1 - back]) ++back;
    return input.sliced(front, input.size() - front - back);
}

bool NumberFieldValidator::HoldsBack(QStringView input) const
{
    // What the edit brought, wherever it put it: a figure in front of the
    // held one is as wrong as one after it ("1/" and a "2" dropped at the
    // start is no 21), and one over a selection as one beside it.
    const QStringView held(heldText_);
    const qsizetype start = std::clamp<qsizetype>(placeStart_, 0, held.size());
    const qsizetype end = std::clamp<qsizetype>(placeEnd_, start, held.size());
    const QStringView front = held.first(start);
    const QStringView back = held.sliced(end);
    QStringView brought;
    if (input.size() >= front.size() + back.size() && input.startsWith(front) && input.endsWith(back)) {
        brought = input.sliced(front.size(), input.size() - front.size() - back.size());
    } else {
        // Not an edit at the place (a removal before the cursor, an undo):
        // what lies between the parts of the held text it kept.
        brought = Brought(input, held);
    }
    return std::any_of(brought.begin(), brought.end(), IsFigure);
}

bool NumberFieldValidator::TrimPaste(QString& input, int& position) const
{
    // What came in is at least what lies between the part the text kept in
    // front and the part it kept behind. A key brings one character, so a
    // typed blank stays and is judged as any key; a paste brings more.
    const QStringView pasted = Brought(input, before_);
    if (pasted.size() < 2) return true;
    // Only blanks: trimmed, they would leave the text without what they
    // were pasted over.
    if (std::all_of(pasted.begin(), pasted.end(), [](QChar c) { return c.isSpace(); })) return false;
    // Only the blanks around the whole text go: which characters the paste
    // brought cannot be told where it begins or ends as the text did ("1 2"
    // over "1"), and a blank inside a figure ("1 5") is refused, never
    // dropped to make 15 of it.
    qsizetype lead = 0;
    while (lead < input.size() && input[lead].isSpace()) ++lead;
    qsizetype trail = 0;
    while (trail < input.size() - lead && input[input.size() - 1 - trail].isSpace()) ++trail;
    if (lead == 0 && trail == 0) return true;
    input = input.mid(lead, input.size() - lead - trail);
    position = int(std::clamp<qsizetype>(position - lead, 0, input.size()));
    return true;
}

QValidator::State NumberFieldValidator::validate(QString& input, int& position) const
{
    // Every keystroke writes a score of fields through here: the common case
    // costs one look at each character.
    bool comma = false, blank = false;
    for (QChar c : std::as_const(input)) {
        if (c == u',') comma = true;
        else if (c.isSpace()) blank = true;
    }
    // No field groups digits, so a comma can only be the decimal point.
    if (comma) input.replace(u',', u'.');
    heldBack_ = false;
    blankPaste_ = blank && !TrimPaste(input, position);
    if (blankPaste_) return Invalid;
    heldBack_ = holding_ && HoldsBack(input);
    if (heldBack_) return Invalid;
    if (Takes(input)) return Acceptable;
    return !standing_.isEmpty() && input == standing_ ? Intermediate : Invalid;
}
