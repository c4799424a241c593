#include "data/NetworkModule.h"

#include "base/WholeFile.h"
#include "network/NetworkCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const QString ModuleFile = QStringLiteral("libtavrin_network.so");

QString Refusal(const QString& path, const QString& reason)
{
    return QStringLiteral("The network module \"%1\" could not be loaded: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString NetworkModule::Path()
{
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(ModuleFile);
        if (QFileInfo::exists(beside)) return beside;
    }
    return QStringLiteral(TAVRIN_NETWORK_MODULE);
}

const NetworkCalls* NetworkModule::Load(const QString& path, QString* failure)
{
    // Opened only as an ordinary file: a pipe in its place would hold the
    // loader, and the thread that asked, for ever.
    const WholeFile::Look look = WholeFile::LookAt(path);
    if (look.kind != WholeFile::Look::Kind::Ordinary) {
        if (failure)
            *failure = Refusal(path, look.Refused() ? look.reason : QStringLiteral("there is no such file."));
        return nullptr;
    }
    QLibrary library(path);
    // Its objects live as long as the process: never unloaded under them.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (failure) *failure = Refusal(path, library.errorString() + u'.');
        return nullptr;
    }
    using Entry = const NetworkCalls* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("TavrinNetworkCalls"));
    if (!entry) {
        if (failure) *failure = Refusal(path, library.errorString() + u'.');
        return nullptr;
    }
    return entry();
}

const NetworkCalls* NetworkModule::Calls(QString* failure)
{
    struct Loaded {
        const NetworkCalls* calls = nullptr;
        QString failure;
    };
    // Loaded once for the process: a second thread that asks meanwhile waits
    // for the first's load.
    static const Loaded loaded = [] {
        Loaded result;
        result.calls = Load(Path(), &result.failure);
        return result;
    }();
    if (!loaded.calls && failure) *failure = loaded.failure;
    return loaded.calls;
}
