/*
 * Delegates to the shared ping helper, passing limit_ along.
 */
#include "app/HostProbe.h"

#include "app/FamilyApplicationConstants.h"

bool HostProbe::Answers(const QString& host)
{
    return FamilyApplicationConstants::PingHost(host, QStringLiteral("ping"), limit_);
}
