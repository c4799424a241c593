#include "app/App.h"

#include "app/ApplicationDataClass.h"
#include "app/ConfigurationClass.h"
#include "app/PreferenceClass.h"
#include "app/UniqueIDs.h"
#include "database/DatabaseHelperClass.h"
#include "database/HashHelperClass.h"
#include "database/SQLiteDatabase.h"
#include "records/DrugHelperClass.h"
#include "records/MedicationCombinationHelperClass.h"
#include "records/PumpHelperClass.h"
#include "server/NetworkHelperClass.h"
#include "server/ReferenceHelperClass.h"

#include <QPrinter>
#include <stdexcept>
#include <string>
#include <typeinfo>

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

namespace {

// What a holder holds, or the reason there is nothing.
template <typename T>
T& Held(const std::shared_ptr<T>& holder, const char* what)
{
    if (!holder) throw std::logic_error(std::string("there is no ") + what);
    return *holder;
}

}  // namespace

DatabaseHelperClass& App::Database() const { return Held(DatabaseHelper, "database helper"); }
HashHelperClass& App::Hashes() const { return Held(HashHelper, "hash helper"); }
ApplicationDataClass& App::ApplicationSettings() const { return Held(ApplicationData, "application data"); }
MedicationCombinationHelperClass& App::Combinations() const
{
    return Held(MedicationCombinationHelper, "medication combination helper");
}
DrugHelperClass& App::Drugs() const { return Held(DrugHelper, "drug helper"); }
PumpHelperClass& App::Pumps() const { return Held(PumpHelper, "pump helper"); }
ReferenceHelperClass& App::References() const { return Held(ReferenceHelper, "reference helper"); }

void App::VisitHeldObjects(const HeldVisitor& visit) const
{
    // Read in place, so the count is the holders', not one more of ours.
    auto add = [&visit](const auto& pointer) {
        if (pointer) visit(pointer.get(), typeid(*pointer), pointer.use_count());
    };
    add(Preferences);
    add(DatabaseHelper);
    if (DatabaseHelper) add(DatabaseHelper->MainDatabase);
    add(HashHelper);
    add(ApplicationData);
    add(ReferenceHelper);
    add(MedicationCombinationHelper);
    add(DrugHelper);
    add(PumpHelper);
    add(Configurations);
    add(CurrentPrinterSetup);
    add(NetworkHelper);
}

std::int32_t App::UniqueKeyAttempts() const
{
    // Read afresh on every call.
    return ApplicationData ? ApplicationData->GetAppDataInteger(QStringLiteral("NumberAttemptsToGetUniqueKey")) : 0;
}
