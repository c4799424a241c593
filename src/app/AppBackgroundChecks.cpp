#include "app/App.h"

#include "server/CheckAppUpdateThreadClass.h"
#include "server/CheckEULAUpdateThreadClass.h"
#include "server/CheckParametersUpdateThreadClass.h"
#include "server/ServerExchangeGate.h"

// The starters and the stop of the launch-time checks; how they take turns
// is told once in server/ServerExchangeGate.h.

void App::StopChecks()
{
    ServerExchangeGate::StopChecks([this] {
        return QList<QThread*>{CheckParametersUpdateThread.get(), CheckAppUpdateThread.get(),
                               CheckEULAUpdateThread.get()};
    });
}

void App::AllowChecks()
{
    ServerExchangeGate::AllowChecks();
}

void App::DoCheckforParametersUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckParametersUpdateThread, thread());
}

void App::DoCheckforAppUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckAppUpdateThread, thread());
}

void App::DoCheckForEULAUpdateAuto()
{
    ServerExchangeGate::StartCheck(CheckEULAUpdateThread, thread());
}
