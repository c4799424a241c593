/*
 * Keeps a settings file in memory as an ordered list of key and value pairs, one "key,value" line
 * each. Load starts from the defaults, then lays the file's entries over them, or writes the
 * defaults out when there is no file. The mutex guards the dictionary, and the getters and setters
 * take it for each call. Messages about a failed write are shown after it is released.
 */
#include "app/SettingsFileClass.h"

#include "app/App.h"
#include "app/AppConstants.h"
#include "app/NumberText.h"
#include "app/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStringDecoder>

namespace {

qsizetype IndexOf(const SettingsDictionary& entries, const QString& key)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == key) return i;
    }
    return -1;
}

// Lines split at CR, LF or CR LF; a final line ending starts no further line.
QStringList SplitLines(const QString& text)
{
    // CR LF counts as one ending, and empty lines in between are kept: "a", CR LF, "b", LF, LF,
    // "c" gives "a", "b", "" and "c".
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) lines.append(current);
    return lines;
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
    // An existing key keeps its place, so the order of lines in the file stays stable; a new one
    // goes last.
    if (at >= 0) entries[at].second = value;
    else entries.append({key, value});
}

// False means there is no usable path; the defaults are in memory all the same. A file that exists
// but cannot be read throws instead.
bool SettingsFileClass::Load()
{
    Defaults();
    const QString path = FilePath();
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path)) return Open(path);
    Write();
    return true;
}

void SettingsFileClass::Defaults()
{
    // Built before locking, so DefaultEntries runs without the mutex held.
    SettingsDictionary defaults = DefaultEntries();
    QMutexLocker lock(&mutex_);
    dictionary_ = std::move(defaults);
}

bool SettingsFileClass::Open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SettingsFileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()).toStdString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw SettingsFileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    }

    bool versioned = false;
    {
        QMutexLocker lock(&mutex_);
        if (!dictionary_) dictionary_.emplace();
        for (const QString& line : SplitLines(QString::fromUtf8(bytes))) {
            QString key, value;
            ParseKeyValue(line, key, value);
            const qsizetype at = IndexOf(*dictionary_, key);
            // The file's value replaces the default, and a key found twice keeps its last value.
            // Keys the file lacks keep their defaults.
            if (at >= 0) dictionary_->removeAt(at);
            dictionary_->append({key, value});
            if (key == u"FormatVersion") versioned = true;
        }
    }
    // Without a FormatVersion line, as in an empty file, everything read is dropped and the
    // defaults are written over the file. This runs after the block above has released the mutex,
    // which Defaults and Write take themselves.
    if (!versioned) {
        Defaults();
        Write();
    }
    return true;
}

void SettingsFileClass::Write()
{
    WriteOutcome outcome;
    {
        QMutexLocker lock(&mutex_);
        outcome = WriteLocked(Dictionary());
    }
    // Outside the lock: the message may wait for the user.
    Report(outcome);
}

// The caller holds the mutex, so this reports the outcome instead of showing a message.
SettingsFileClass::WriteOutcome SettingsFileClass::WriteLocked(const SettingsDictionary& entries) const
{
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
    return WholeFile::Write(path, text) ? WriteOutcome::Written : WriteOutcome::Failed;
}

void SettingsFileClass::Report(WriteOutcome outcome) const
{
    switch (outcome) {
    case WriteOutcome::Written:
        return;
    case WriteOutcome::NoFileItem:
        if (App::Exists()) App::Instance().ShowAlert(FileName());
        ShowWriteError(NoFileItemMessage());
        return;
    case WriteOutcome::Failed:
        ShowWriteError(WriteErrorMessage());
        return;
    }
}

void SettingsFileClass::ParseKeyValue(const QString& line, QString& key, QString& value)
{
    // Splits at the first comma, so a value may hold commas but a key may not: "Region,Korea,
    // Republic Of" gives "Region" and "Korea, Republic Of". A line without a comma is a value
    // under the empty key.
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
    // Works before loading too, unlike the getters, which throw then.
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

// Empty when there is no application object, no data folder is set, or the path is not a folder.
// Load and WriteLocked both check for this.
QString SettingsFileClass::FilePath() const
{
    if (!App::Exists()) return {};
    const QString folder = App::Instance().appDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return QDir(folder).filePath(FileName());
}

// Call with the mutex held, and keep it while using the result, which refers to the shared
// dictionary itself.
const SettingsDictionary& SettingsFileClass::Dictionary() const
{
    if (!dictionary_) throw std::logic_error("settings used before they were loaded");
    return *dictionary_;
}
