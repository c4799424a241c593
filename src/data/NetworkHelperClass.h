#pragma once

#include "base/RecordDictionary.h"
#include "data/ExchangeFailure.h"

#include <QString>
#include <optional>

class AppEnvironment;

// The program's one client of the product server: one exchange is one HTTP
// POST of a JSON object naming a command; the answer, one JSON object, is
// written to the answer file, read back and parsed. No state is kept between
// exchanges and nothing is retried. The data folder, the server's
// configuration and the computer's addresses are read from the environment at
// each exchange, and the wait for the answer is shown through it.
class NetworkHelperClass {
public:
    explicit NetworkHelperClass(const AppEnvironment& environment);
    virtual ~NetworkHelperClass() = default;

    // The same as the next form with no parameters.
    virtual std::optional<RecordDictionary> GetHTTPRequestCommand(const QString& command, bool identity);
    // "QueryResult.tmp" in the application-data folder, an earlier one deleted.
    virtual QString GetQueryFilePath();
    virtual QString GetQueryFileContent(const QString& file);
    // One exchange; none when it failed or the answer is not one JSON object.
    virtual std::optional<RecordDictionary> GetHTTPRequestCommand(const QString& command,
                                                                  const std::optional<RecordDictionary>& parameters,
                                                                  bool identity);
    // The same, telling which failure it was when there is no answer.
    virtual std::optional<RecordDictionary> GetHTTPRequestCommand(const QString& command,
                                                                  const std::optional<RecordDictionary>& parameters,
                                                                  bool identity, ExchangeFailure& failure);
    // The request's JSON text.
    virtual QString GetJSONStr(const QString& command, const std::optional<RecordDictionary>& parameters,
                               bool identity);

private:
    const AppEnvironment* environment_;
};
