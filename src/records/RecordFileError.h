#pragma once

#include <QString>
#include <stdexcept>

// A record file that cannot be read, is not a record file, or cannot be
// written; or a record that cannot be made into one. The message is in the
// program's own words and fit to be shown to the user.
class RecordFileError : public std::runtime_error {
public:
    explicit RecordFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};
