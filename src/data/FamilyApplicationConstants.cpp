#include "data/FamilyApplicationConstants.h"

#include "data/HostProbe.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>

namespace FamilyApplicationConstants {

QString CurrentDatabaseVersionString() { return QStringLiteral("1.0.0"); }

QString CurrentReferenceVersionString() { return QStringLiteral("2"); }

bool CheckForHost(HostProbe* probe, const QString& host)
{
    if (probe) return probe->Answers(host);
    return PingHost(host);
}

bool PingHost(const QString& host, const QString& program, std::chrono::milliseconds limit)
{
    if (host.isEmpty() || host.startsWith(u'-')) return false;
    QProcess ping;
    ping.setStandardOutputFile(QProcess::nullDevice());
    ping.setStandardErrorFile(QProcess::nullDevice());
    ping.start(program, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                         QStringLiteral("0.5"), host});
    // The limit holds in all, from the start to the answer.
    const qint64 milliseconds = limit.count();
    QElapsedTimer clock;
    clock.start();
    const bool answered = ping.waitForStarted(int(milliseconds))
                          && ping.waitForFinished(int(std::max<qint64>(0, milliseconds - clock.elapsed())));
    if (!answered) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crashed ping counts as no
    // answer.
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

QString GetCopyrightString()
{
    return QStringLiteral("Copyright \u00A9 2026 Kelvane Medical. All rights reserved.");
}

}  // namespace FamilyApplicationConstants
