#include "app/App.h"

#include "app/ApplicationDataClass.h"
#include "app/UniqueIDs.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"

#include <stdexcept>

// Unique identifiers and file names, counted from the clock seam, and what
// the helpers are handed of the application.

double App::GetUniqueIDBySecond()
{
    return UniqueIDs::BySecond(*clock_);
}

QString App::GetUniqueIDBySecondString()
{
    return UniqueIDs::BySecondString(*clock_);
}

QString App::GetUniqueIDString()
{
    return UniqueIDs::WithTicks(*clock_);
}

QString App::GetUniqueFilename()
{
    return GetUniqueIDBySecondString();
}

DatabaseHelperClass& App::Database() const
{
    if (!DatabaseHelper) throw std::logic_error("there is no database helper");
    return *DatabaseHelper;
}

HashHelperClass& App::Hashes() const
{
    if (!HashHelper) throw std::logic_error("there is no hash helper");
    return *HashHelper;
}

ApplicationDataClass& App::ApplicationSettings() const
{
    if (!ApplicationData) throw std::logic_error("there is no application data");
    return *ApplicationData;
}

std::int32_t App::UniqueKeyAttempts() const
{
    // Read afresh on every call.
    return ApplicationData ? ApplicationData->GetAppDataInteger(QStringLiteral("NumberAttemptsToGetUniqueKey")) : 0;
}
