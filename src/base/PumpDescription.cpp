/*
 * Turns a pump's record into the text shown to the user. Of builds the caption and value pairs by
 * reading columns by name, and Text joins those same pairs, so a line added or reordered in Of
 * changes Text too. Title and TitleName read the record on their own and must agree on how the
 * title is put together.
 */
#include "base/PumpDescription.h"

#include "base/NumberText.h"
#include "base/Units.h"
#include "base/FieldValue.h"

PumpDescription::Lines PumpDescription::Of(const RecordDictionary& pump)
{
    auto text = [&pump](const char* column) { return FieldValue::Text(pump.Value(QString::fromLatin1(column))); };
    // The value goes through a double and then the pattern, so the user's locale has no say in it.
    auto number = [&pump](const char* column, QStringView pattern) {
        return NumberText::Format(FieldValue::Double(pump.Value(QString::fromLatin1(column))), pattern);
    };
    const bool hasPTM = FieldValue::Boolean(pump.Value(QStringLiteral("HasPTM")));
    return {
        {QStringLiteral("Manufacturer: "), text("Manufacturer")},
        {QStringLiteral("Name: "), text("Name")},
        {QStringLiteral("Model: "), text("Model")},
        {QStringLiteral("Version: "), text("Version")},
        {QStringLiteral("Has PTM: "), hasPTM ? QStringLiteral("yes") : QStringLiteral("no")},
        {Units::Label(u"Infusion Rate", Units::MillilitresPerDay), number("InfusionRate", NumberText::UpToFourDecimals)},
        {Units::Label(u"Reservoir Volume", Units::Millilitres), number("ReservoirVolume", NumberText::WholeNumber)},
        // Written by the user as text ("4-7 years", ".5").
        {Units::Label(u"Lifespan", Units::Years), NumberText::WithDigitsBeforePoints(text("Lifespan"))},
        {QStringLiteral("Info: "), text("Info")},
    };
}

QString PumpDescription::Title(const RecordDictionary& pump)
{
    auto text = [&pump](const char* column) { return FieldValue::Text(pump.Value(QString::fromLatin1(column))); };
    return text("Manufacturer") + u' ' + text("Name") + QStringLiteral(" (") + text("Model") + u')';
}

// Counted from the parts Title joins: the 1 is the space after the manufacturer. A manufacturer of
// 9 characters and a name of 13 give {10, 23}, the end exclusive.
std::pair<qsizetype, qsizetype> PumpDescription::TitleName(const RecordDictionary& pump)
{
    const qsizetype from = FieldValue::Text(pump.Value(QStringLiteral("Manufacturer"))).size() + 1;
    return {from, from + FieldValue::Text(pump.Value(QStringLiteral("Name"))).size()};
}

QString PumpDescription::Text(const RecordDictionary& pump, const QString& lineEnd)
{
    QStringList lines;
    for (const auto& [caption, value] : Of(pump)) lines.append(caption + value);
    return lines.join(lineEnd);
}
