#include "server/NetworkHelperClass.h"

#include "app/App.h"
#include "app/AppConstants.h"
#include "app/BusyCursor.h"
#include "app/ConfigurationClass.h"
#include "records/JSONHelperClass.h"
#include "records/JSONValue.h"
#include "server/HTTPSocketClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <mutex>
#include <stdexcept>

namespace {

// All exchanges share the one answer file, so a background check and a
// user's request take turns: the file is deleted, written and read back by
// one exchange at a time.
std::mutex& ExchangeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// An exchange started under a running one on the same thread (a queued call
// inside the client's wait) would wait for itself; it fails instead.
thread_local bool exchanging = false;

}  // namespace

std::optional<RecordDictionary> NetworkHelperClass::GetHTTPRequestCommand(const QString& command, bool identity)
{
    return GetHTTPRequestCommand(command, std::nullopt, identity);
}

QString NetworkHelperClass::GetQueryFilePath()
{
    const QString folder = App::Instance().appDataFolder;
    if (folder.isEmpty()) return {};
    const QString path = QDir(folder).filePath(QStringLiteral("QueryResult.tmp"));
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) AppConstants::DeleteAnything(path);
    return path;
}

QString NetworkHelperClass::GetQueryFileContent(const QString& file)
{
    QFile answer(file);
    if (!answer.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(file, answer.errorString()).toStdString());
    }
    return QString::fromUtf8(answer.readAll());
}

std::optional<RecordDictionary> NetworkHelperClass::GetHTTPRequestCommand(
    const QString& command, const std::optional<RecordDictionary>& parameters, bool identity)
{
    if (exchanging) return std::nullopt;
    // From the wait for its turn to the answer read back.
    const BusyCursor busy;
    std::unique_lock<std::mutex> lock(ExchangeMutex(), std::defer_lock);
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // A background check holds the turn: the window keeps painting and
        // showing that check's messages, but takes no input, while it waits.
        while (!lock.try_lock()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(5);
        }
    } else {
        lock.lock();
    }
    exchanging = true;
    struct Done {
        ~Done() { exchanging = false; }
    } done;

    // Its own hold on the settings: a background check may be ending with the program.
    const std::shared_ptr<ConfigurationClass> configurationsHeld = App::Instance().Configurations;
    if (!configurationsHeld) return std::nullopt;
    const ConfigurationClass& configurations = *configurationsHeld;
    HTTPSocketClient client;
    const QString answerFile = GetQueryFilePath();
    const QString target = configurations.GetConfigString(QStringLiteral("ProductServerAddress")).trimmed() + u':'
        + configurations.GetConfigString(QStringLiteral("ProductServerPort")).trimmed();
    const QByteArray body = GetJSONStr(command, parameters, identity).toUtf8();
    const bool received = client.Post(target, configurations.GetConfigInteger(QStringLiteral("ProductServerPort")), body,
                                      answerFile,
                                      configurations.GetConfigInteger(QStringLiteral("ProductServerRequestTimeout")));
    if (!received) return std::nullopt;
    return JSONHelperClass().parse(QStringView(GetQueryFileContent(answerFile)));
}

QString NetworkHelperClass::GetJSONStr(const QString& command, const std::optional<RecordDictionary>& parameters,
                                       bool identity)
{
    RecordDictionary request = JSONValue::NewObject();
    if (!command.isEmpty()) request.SetValue(QStringLiteral("command"), command);
    if (identity) {
        const App& app = App::Instance();
        request.SetValue(QStringLiteral("pw"), QStringLiteral("vemo"));
        request.SetValue(QStringLiteral("MACAddress"), app.MACAddress);
        request.SetValue(QStringLiteral("IPAddress"), app.IPAddress);
    }
    if (parameters) {
        for (qsizetype i = 0; i < parameters->Count(); ++i) request.SetValue(parameters->KeyAt(i), parameters->ValueAt(i));
    }
    return JSONHelperClass().serialize(request);
}
