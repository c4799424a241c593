#pragma once

#include "data/ClockSource.h"
#include "data/DataLocations.h"
#include "data/HeldSettings.h"
#include "data/LineEnding.h"
#include "data/MachineIdentity.h"
#include "data/RecordServices.h"

class WaitIndicator;

// Every role the data helpers may use, for those that use several (the
// database helper, the record helpers, the product-server client); the
// application object implements it and answers from its current state, so a
// replaced clock or helper is seen at once. A window, or a helper that uses
// one or two of the roles, is handed those alone.
class AppEnvironment : public DataLocations,
                       public MachineIdentity,
                       public ClockSource,
                       public LineEnding,
                       public RecordServices,
                       public HeldSettings {
public:
    ~AppEnvironment() override = default;

    // Shows that a command of the user's waits (the product server's answer).
    virtual const WaitIndicator& Waits() const = 0;

protected:
    AppEnvironment() = default;
    AppEnvironment(const AppEnvironment&) = default;
    AppEnvironment& operator=(const AppEnvironment&) = default;
};
