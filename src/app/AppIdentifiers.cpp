#include "app/App.h"

#include "data/ApplicationDataClass.h"
#include "data/ConfigurationClass.h"
#include "data/PreferenceClass.h"
#include "base/UniqueIDs.h"
#include "data/DatabaseHelperClass.h"
#include "data/HashHelperClass.h"
#include "base/SQLiteDatabase.h"
#include "data/DrugHelperClass.h"
#include "data/MedicationCombinationHelperClass.h"
#include "data/PumpHelperClass.h"
#include "data/NetworkHelperClass.h"
#include "data/ReferenceHelperClass.h"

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

DatabaseHelperClass& App::Database() const { return Held(databaseHelper_, "database helper"); }
HashHelperClass& App::Hashes() const { return Held(hashHelper_, "hash helper"); }
ApplicationDataClass& App::ApplicationSettings() const { return Held(applicationData_, "application data"); }
MedicationCombinationHelperClass& App::Combinations() const
{
    return Held(medicationCombinationHelper_, "medication combination helper");
}
DrugHelperClass& App::Drugs() const { return Held(drugHelper_, "drug helper"); }
PumpHelperClass& App::Pumps() const { return Held(pumpHelper_, "pump helper"); }
ReferenceHelperClass& App::References() const { return Held(referenceHelper_, "reference helper"); }

void App::VisitHeldObjects(const HeldVisitor& visit) const
{
    // Read in place, so the count is the holders', not one more of ours.
    auto add = [&visit](const auto& pointer) {
        if (pointer) visit(pointer.get(), typeid(*pointer), pointer.use_count());
    };
    add(preferences_);
    add(databaseHelper_);
    if (databaseHelper_) add(databaseHelper_->MainDatabase);
    add(hashHelper_);
    add(applicationData_);
    add(referenceHelper_);
    add(medicationCombinationHelper_);
    add(drugHelper_);
    add(pumpHelper_);
    add(configurations_);
    add(currentPrinterSetup_);
    add(networkHelper_);
}

std::int32_t App::UniqueKeyAttempts() const
{
    // Read afresh on every call.
    return applicationData_ ? applicationData_->GetAppDataInteger(QStringLiteral("NumberAttemptsToGetUniqueKey")) : 0;
}
