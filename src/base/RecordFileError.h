#pragma once

#include <QString>
#include <stdexcept>

// A record file that cannot be read, is not a record file, or cannot be
// written; or a record that cannot be made into one. The message is in the
// program's own words and fit to be shown to the user; the reason, where the
// system gave one ("No space left on device"), is its own.
class RecordFileError : public std::runtime_error {
public:
    explicit RecordFileError(const QString& message, const QString& reason = {})
        : std::runtime_error(message.toStdString()), message_(message), reason_(reason) {}
    const QString& Message() const { return message_; }
    const QString& Reason() const { return reason_; }

private:
    QString message_;
    QString reason_;
};
