#pragma once

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <stdexcept>

class ClockSource;
class DataLocations;
class UserMessages;

// Key and value lines in their enumeration order.
using SettingsDictionary = QList<QPair<QString, QString>>;

// The value of a key, empty when it is missing.
QString SettingsValue(const SettingsDictionary& entries, const QString& key);
// Replaces the value of a key in its place, or appends the key.
void SetSettingsValue(SettingsDictionary& entries, const QString& key, const QString& value);

// A settings file that exists but cannot be read. The reason is one
// sentence for the user that names the file ("The file "…/Tavrin Prefs.txt"
// is not an ordinary file.").
class SettingsFileError : public std::runtime_error {
public:
    explicit SettingsFileError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& Reason() const { return reason_; }

private:
    QString reason_;
};

// One design behind the three settings files: defaults overlaid by the file's
// key,value lines, rewritten whole when a value changes. Every access takes the
// object's lock, since the background checks read and write settings too.
// The data folder and the file's name are read from the locations at each
// use, a set-aside file is dated by the clock; its messages go through the messages it is handed.
class SettingsFileClass {
public:
    SettingsFileClass(UserMessages& messages, const DataLocations& places, const ClockSource& time);
    virtual ~SettingsFileClass() = default;

    // No real settings file comes near this size.
    static constexpr qint64 LargestFile = 1024 * 1024;

    // Defaults, then the file; creates the file when it is missing. False only
    // when no file item can be formed in the application-data folder. Throws
    // SettingsFileError when the file cannot be read.
    bool Load();
    void Defaults();
    // Overlays the file's lines on the dictionary, in time linear in its
    // size. A file larger than LargestFile is damaged: it is renamed beside
    // itself ("Tavrin Prefs damaged <unique>.txt"), never read, the defaults
    // are written in its place and a message names the copy. One that is no
    // ordinary file (a folder, a pipe, a device) or cannot be read throws
    // SettingsFileError with the reason, at once.
    bool Open(const QString& path);
    // Replaces the file by the dictionary. The old file survives a failed
    // write, which is reported with the class's message and never thrown.
    void Write();

    static void ParseKeyValue(const QString& line, QString& key, QString& value);
    // How many keys every settings dictionary so far has compared or looked
    // up by hash: a count of the work, which a reading keeps in proportion to
    // its lines and one that searched what it had read for each line does not.
    static std::uint64_t KeysLookedAt();

    bool IsLoaded() const;
    SettingsDictionary Copy() const;
    void Replace(const SettingsDictionary& dictionary);
    void SetValue(const QString& key, const QString& value);

    QString GetString(const QString& key) const;
    bool GetBoolean(const QString& key) const;
    std::int32_t GetInteger(const QString& key) const;
    double GetDouble(const QString& key) const;

    // The file in the application-data folder; empty when none can be formed.
    QString FilePath() const;

protected:
    virtual QString FileName() const = 0;
    virtual SettingsDictionary DefaultEntries() const = 0;
    // Shown when the file cannot be written, with the reason on a second line.
    virtual QString WriteErrorMessage() const = 0;
    // Shown when no file item can be formed.
    virtual QString NoFileItemMessage() const = 0;
    // Shows a message about the file in the class's way.
    virtual void ShowFileMessage(const QString& message) const = 0;

    UserMessages& Messages() const { return *messages_; }
    const DataLocations& Places() const { return *places_; }

private:
    enum class WriteOutcome { Written, NoFileItem, Failed };
    // Writes the dictionary under the lock; why a failed write failed goes
    // into reason.
    WriteOutcome WriteDictionary(QString& reason) const;
    void Report(WriteOutcome outcome, const QString& reason) const;
    void SetAside(const QString& path);
    const SettingsDictionary& Dictionary() const;

    UserMessages* messages_;
    const DataLocations* places_;
    const ClockSource* time_;
    mutable QMutex mutex_;
    std::optional<SettingsDictionary> dictionary_;
};
