#include "data/NetworkHelperClass.h"

#include "base/AppConstants.h"
#include "data/AppEnvironment.h"
#include "data/ConfigurationClass.h"
#include "data/WaitIndicator.h"
#include "base/JSONHelperClass.h"
#include "base/JSONValue.h"
#include "data/HTTPSocketClient.h"
#include "data/ServerExchangeGate.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <memory>
#include <stdexcept>

NetworkHelperClass::NetworkHelperClass(const AppEnvironment& environment) : environment_(&environment) {}

std::optional<RecordDictionary> NetworkHelperClass::GetHTTPRequestCommand(const QString& command, bool identity)
{
    return GetHTTPRequestCommand(command, std::nullopt, identity);
}

QString NetworkHelperClass::GetQueryFilePath()
{
    const QString folder = environment_->DataFolder();
    if (folder.isEmpty()) return {};
    const QString path = QDir(folder).filePath(QStringLiteral("QueryResult.tmp"));
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) AppConstants::DeleteAnything(path);
    return path;
}

QString NetworkHelperClass::GetQueryFileContent(const QString& file)
{
    // Through the shared opening, as an answer is read back: a pipe in its
    // place is refused by name, never waited on, and no more than an answer
    // may hold is read.
    const WholeFile::Contents answer = WholeFile::Read(file, HTTPSocketClient::MaximumAnswerBytes);
    if (!answer.Read()) throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(file, answer.reason).toStdString());
    return QString::fromUtf8(answer.bytes);
}

std::optional<RecordDictionary> NetworkHelperClass::GetHTTPRequestCommand(
    const QString& command, const std::optional<RecordDictionary>& parameters, bool identity)
{
    ExchangeFailure failure;
    return GetHTTPRequestCommand(command, parameters, identity, failure);
}

std::optional<RecordDictionary> NetworkHelperClass::GetHTTPRequestCommand(
    const QString& command, const std::optional<RecordDictionary>& parameters, bool identity, ExchangeFailure& failure)
{
    using Kind = ExchangeFailure::Kind;
    failure = ExchangeFailure();
    // Turn-taking and the stop at the end: data/ServerExchangeGate.h.
    if (ServerExchangeGate::InsideExchange()) {
        failure = Kind::UnderWay;
        return std::nullopt;
    }
    // Its own hold on the settings: a background check may be ending with the program.
    const std::shared_ptr<ConfigurationClass> configurationsHeld = environment_->ConfigurationSettings();
    if (!configurationsHeld) {
        failure = Kind::Stopped;
        return std::nullopt;
    }
    const ConfigurationClass& configurations = *configurationsHeld;
    const int seconds = configurations.GetConfigInteger(QStringLiteral("ProductServerRequestTimeout"));
    const std::chrono::seconds timeout {seconds};
    // Which failure it was; a time-out says after how long.
    auto failed = [&failure, seconds](ExchangeFailure why) -> std::optional<RecordDictionary> {
        failure = std::move(why);
        failure.SetTimeoutSeconds(seconds);
        return std::nullopt;
    };
    if (seconds <= 0) return failed(Kind::NoTime);

    // From the wait for its turn to the answer read back.
    const std::unique_ptr<WaitIndicator::Hold> waiting = environment_->Waits().ShowWait();
    // The user's time-out holds from here, the wait for the turn included.
    const ServerExchangeGate::Turn turn(timeout);
    if (!turn.Held()) return failed(ServerExchangeGate::Stopped() ? Kind::Stopped : Kind::TimedOut);

    HTTPSocketClient client;
    const QString answerFile = GetQueryFilePath();
    const QString target = configurations.GetConfigString(QStringLiteral("ProductServerAddress")).trimmed() + u':'
        + configurations.GetConfigString(QStringLiteral("ProductServerPort")).trimmed();
    const QByteArray body = GetJSONStr(command, parameters, identity).toUtf8();
    ExchangeFailure posting;
    if (!client.Post(target, configurations.GetConfigInteger(QStringLiteral("ProductServerPort")), body, answerFile,
                     turn.Deadline(), &posting))
        return failed(posting);
    // Read as every file a user could replace: a pipe in its place is refused, not waited on.
    const WholeFile::Contents contents = WholeFile::Read(answerFile, HTTPSocketClient::MaximumAnswerBytes);
    if (!contents.Read()) return failed({Kind::AnswerNotRead, contents.reason, answerFile});
    std::optional<RecordDictionary> answer = JSONHelperClass().parse(QByteArrayView(contents.bytes));
    if (!answer) return failed(Kind::NotAnObject);
    return answer;
}

QString NetworkHelperClass::GetJSONStr(const QString& command, const std::optional<RecordDictionary>& parameters,
                                       bool identity)
{
    RecordDictionary request = JSONValue::NewObject();
    if (!command.isEmpty()) request.SetValue(QStringLiteral("command"), command);
    if (identity) {
        request.SetValue(QStringLiteral("pw"), QStringLiteral("vemo"));
        request.SetValue(QStringLiteral("MACAddress"), environment_->HardwareAddress());
        request.SetValue(QStringLiteral("IPAddress"), environment_->NetworkAddress());
    }
    if (parameters) {
        for (qsizetype i = 0; i < parameters->Count(); ++i) request.SetValue(parameters->KeyAt(i), parameters->ValueAt(i));
    }
    return JSONHelperClass().serialize(request);
}
