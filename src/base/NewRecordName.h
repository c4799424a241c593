#pragma once

#include <QString>

// The name New gives a drug or pump until the user names it. A row still so
// named was left by a stop in the middle of New; start-up removes it.
namespace NewRecordName {

inline QString Drug()
{
    return QStringLiteral("<New Drug>");
}

inline QString Pump()
{
    return QStringLiteral("<New Pump>");
}

}  // namespace NewRecordName
