#pragma once

#include "data/HostProbe.h"

#include <QString>
#include <chrono>

namespace FamilyApplicationConstants {

QString CurrentDatabaseVersionString();
QString CurrentReferenceVersionString();

// True when the host answers one ping; asks the host probe (the
// application's), or pings itself when there is none. It holds the calling
// thread for up to a second: a caller on the user-interface thread shows the wait.
bool CheckForHost(HostProbe* probe, const QString& host);

// The real test behind the probe: one echo request, a 0.5 s wait and a hard
// limit (one second unless the probe says otherwise). The host is one
// argument, never shell text; an empty host or one that would read as an
// option is unreachable without running anything.
bool PingHost(const QString& host, const QString& program = QStringLiteral("ping"),
              std::chrono::milliseconds limit = HostProbe::DefaultLimit);

QString GetCopyrightString();

}  // namespace FamilyApplicationConstants
