#include "data/SettingsFileClass.h"

#include "base/AppConstants.h"
#include "data/ClockSource.h"
#include "data/DataLocations.h"
#include "base/NumberText.h"
#include "base/UniqueIDs.h"
#include "data/UserMessages.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QStringDecoder>
#include <atomic>

namespace {

std::atomic<std::uint64_t> keysLookedAt {0};

qsizetype IndexOf(const SettingsDictionary& entries, const QString& key)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key) {
            keysLookedAt.fetch_add(std::uint64_t(i) + 1, std::memory_order_relaxed);
            return i;
        }
    }
    keysLookedAt.fetch_add(std::uint64_t(entries.size()), std::memory_order_relaxed);
    return -1;
}

// Lines split at CR, LF or CR LF; a final line ending starts no further line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

// The entries overlaid by the lines, in the order one line after another
// would leave them (a key read again moves to the end), in one pass.
SettingsDictionary Overlay(const SettingsDictionary& entries, const SettingsDictionary& lines)
{
    QHash<QString, qsizetype> lastLine;
    lastLine.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) lastLine.insert(lines.at(i).first, i);
    SettingsDictionary result;
    result.reserve(entries.size() + lastLine.size());
    for (const auto& entry : entries) {
        if (!lastLine.contains(entry.first)) result.append(entry);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lastLine.value(lines.at(i).first) == i) result.append(lines.at(i));
    }
    keysLookedAt.fetch_add(std::uint64_t(2 * lines.size() + entries.size()), std::memory_order_relaxed);
    return result;
}

}  // namespace

QString SettingsValue(const SettingsDictionary& entries, const QString& key)
{
    const qsizetype at = IndexOf(entries, key);
    return at < 0 ? QString() : entries.at(at).second;
}

void SetSettingsValue(SettingsDictionary& entries, const QString& key, const QString& value)
{
    const qsizetype at = IndexOf(entries, key);
    if (at >= 0) entries[at].second = value;
    else entries.append({key, value});
}

SettingsFileClass::SettingsFileClass(UserMessages& messages, const DataLocations& places, const ClockSource& time)
    : messages_(&messages), places_(&places), time_(&time)
{
}

bool SettingsFileClass::Load()
{
    Defaults();
    const QString path = FilePath();
    if (path.isEmpty()) return false;
    // Anything there is opened, or refused by the shared opening with its
    // reason: a link to nothing is not a missing file to write in its place.
    if (WholeFile::LookAt(path).kind != WholeFile::Look::Kind::Missing) return Open(path);
    Write();
    return true;
}

void SettingsFileClass::Defaults()
{
    SettingsDictionary defaults = DefaultEntries();
    QMutexLocker lock(&mutex_);
    dictionary_ = std::move(defaults);
}

bool SettingsFileClass::Open(const QString& path)
{
    // A folder, a pipe or a device is no settings file, and may never end;
    // never more than a real settings file holds is read.
    const WholeFile::Contents contents = WholeFile::Read(path, LargestFile);
    if (contents.fault == WholeFile::Contents::Fault::TooLarge) {
        SetAside(path);
        return true;
    }
    // The system's words alone ("Permission denied") would not say which
    // file; the door's own sentence names it already.
    if (!contents.Read()) {
        throw SettingsFileError(contents.fault == WholeFile::Contents::Fault::NotOrdinary
                                    ? contents.reason
                                    : QStringLiteral("The file \"%1\" could not be read: %2.")
                                          .arg(QDir::toNativeSeparators(path), contents.reason));
    }
    const QByteArray& bytes = contents.bytes;

    SettingsDictionary lines;
    bool versioned = false;
    for (const QString& line : SplitLines(QString::fromUtf8(bytes))) {
        QString key, value;
        ParseKeyValue(line, key, value);
        if (key == u"FormatVersion") versioned = true;
        lines.append({key, value});
    }
    {
        QMutexLocker lock(&mutex_);
        dictionary_ = Overlay(dictionary_.value_or(SettingsDictionary()), lines);
    }
    if (!versioned) {
        Defaults();
        Write();
    }
    return true;
}

void SettingsFileClass::SetAside(const QString& path)
{
    const QFileInfo info(path);
    // The name is unique to the tick, and a rename never replaces a file.
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral(" damaged ")
                                             + UniqueIDs::WithTicks(time_->Clock())
                                             + (info.suffix().isEmpty() ? QString() : u'.' + info.suffix()));
    QFile file(path);
    if (!file.rename(copy)) {
        throw SettingsFileError(QStringLiteral("The file is larger than %1 and could not be set aside: %2")
                                    .arg(WholeFile::SizeText(LargestFile), file.errorString()));
    }
    Defaults();
    QString reason;
    const WriteOutcome outcome = WriteDictionary(reason);
    // Said only when it is so; a failed write is told on its own.
    ShowFileMessage(QStringLiteral("The settings file \"%1\" was damaged.  It was set aside as \"%2\"%3")
                        .arg(FileName(), QDir::toNativeSeparators(copy),
                             outcome == WriteOutcome::Written
                                 ? QStringLiteral(" and the defaults were written in its place.")
                                 : QStringLiteral(".")));
    Report(outcome, reason);
}

void SettingsFileClass::Write()
{
    QString reason;
    const WriteOutcome outcome = WriteDictionary(reason);
    // Outside the lock: the message may wait for the user.
    Report(outcome, reason);
}

SettingsFileClass::WriteOutcome SettingsFileClass::WriteDictionary(QString& reason) const
{
    QMutexLocker lock(&mutex_);
    const SettingsDictionary& entries = Dictionary();
    const QString path = FilePath();
    if (path.isEmpty()) return WriteOutcome::NoFileItem;

    // A line break inside a key or value would add, cut or fake a line.
    QByteArray text;
    for (const auto& [key, value] : entries) {
        text += AppConstants::OneLine(key).toUtf8();
        text += ',';
        text += AppConstants::OneLine(value).toUtf8();
        text += '\n';
    }
    return WholeFile::Write(path, text, &reason) ? WriteOutcome::Written : WriteOutcome::Failed;
}

void SettingsFileClass::Report(WriteOutcome outcome, const QString& reason) const
{
    switch (outcome) {
    case WriteOutcome::Written:
        return;
    case WriteOutcome::NoFileItem:
        Messages().ShowAlert(FileName());
        ShowFileMessage(NoFileItemMessage());
        return;
    case WriteOutcome::Failed:
        ShowFileMessage(AppConstants::WithReason(WriteErrorMessage(), reason));
        return;
    }
}

std::uint64_t SettingsFileClass::KeysLookedAt()
{
    return keysLookedAt.load(std::memory_order_relaxed);
}

void SettingsFileClass::ParseKeyValue(const QString& line, QString& key, QString& value)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) {
        key.clear();
        value = line;
        return;
    }
    key = line.left(comma);
    value = line.mid(comma + 1);
}

bool SettingsFileClass::IsLoaded() const
{
    QMutexLocker lock(&mutex_);
    return dictionary_.has_value();
}

SettingsDictionary SettingsFileClass::Copy() const
{
    QMutexLocker lock(&mutex_);
    return Dictionary();
}

void SettingsFileClass::Replace(const SettingsDictionary& dictionary)
{
    QMutexLocker lock(&mutex_);
    dictionary_ = dictionary;
}

void SettingsFileClass::SetValue(const QString& key, const QString& value)
{
    QMutexLocker lock(&mutex_);
    if (!dictionary_) dictionary_.emplace();
    SetSettingsValue(*dictionary_, key, value);
}

QString SettingsFileClass::GetString(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return SettingsValue(Dictionary(), key);
}

bool SettingsFileClass::GetBoolean(const QString& key) const
{
    return GetString(key) == u"True";
}

std::int32_t SettingsFileClass::GetInteger(const QString& key) const
{
    return ToInt32(NumberText::LeadingNumber(GetString(key)));
}

double SettingsFileClass::GetDouble(const QString& key) const
{
    return NumberText::LeadingNumber(GetString(key));
}

QString SettingsFileClass::FilePath() const
{
    const QString folder = Places().DataFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return QDir(folder).filePath(FileName());
}

const SettingsDictionary& SettingsFileClass::Dictionary() const
{
    if (!dictionary_) throw std::logic_error("settings used before they were loaded");
    return *dictionary_;
}
