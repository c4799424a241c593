/*
 * Answers by one real ping, held to this probe's own limit.
 */
#include "data/HostProbe.h"

#include "data/FamilyApplicationConstants.h"

bool HostProbe::Answers(const QString& host)
{
    return FamilyApplicationConstants::PingHost(host, QStringLiteral("ping"), limit_);
}
