/*
 * Launches the checks made at program start and links them into a chain: the parameters check is
 * handed a callback that starts the version check, and the version check one that starts the
 * agreement check. Each starter gives the gate its thread member and a lambda that fills the new
 * check with its inputs. Those inputs hold lambdas over this application object, so it must
 * outlive any check that can still call them.
 */
#include "app/App.h"

#include "data/CheckAppUpdateThreadClass.h"
#include "data/CheckEULAUpdateThreadClass.h"
#include "data/CheckParametersUpdateThreadClass.h"
#include "data/ServerExchangeGate.h"

// The starters and the stop of the launch-time checks; how they take turns
// is told once in data/ServerExchangeGate.h.

void App::StopChecks()
{
    ServerExchangeGate::StopChecks([this] {
        // Read when the gate calls the lambda, not when the stop is requested. The pointers are
        // raw and pass no ownership; an entry is null where the member holds no thread.
        return QList<QThread*>{checkParametersUpdateThread_.get(), checkAppUpdateThread_.get(),
                               checkEULAUpdateThread_.get()};
    });
}

void App::AllowChecks()
{
    ServerExchangeGate::AllowChecks();
}

void App::DoCheckforParametersUpdateAuto()
{
    ServerExchangeGate::StartCheck(checkParametersUpdateThread_, thread(), [this](CheckParametersUpdateThreadClass& check) {
        check.Hold(ParametersCheckInputs());
    });
}

void App::DoCheckforAppUpdateAuto()
{
    ServerExchangeGate::StartCheck(checkAppUpdateThread_, thread(),
                                   [this](CheckAppUpdateThreadClass& check) { check.Hold(VersionCheckInputs()); });
}

void App::DoCheckForEULAUpdateAuto()
{
    ServerExchangeGate::StartCheck(checkEULAUpdateThread_, thread(),
                                   [this](CheckEULAUpdateThreadClass& check) { check.Hold(AgreementCheckInputs()); });
}

CheckParametersUpdateThreadClass::Inputs App::ParametersCheckInputs()
{
    // The braces fill Inputs by position, so the order here must follow its declaration.
    return {preferences_, [this] { DoCheckforAppUpdateAuto(); }, configurations_,
            [this](const QString& host) { return HostAnswers(host); }};
}

CheckAppUpdateThreadClass::Inputs App::VersionCheckInputs()
{
    return {configurations_,
            [this](const QString& host) { return HostAnswers(host); },
            [this](bool& failed, std::int32_t& major, std::int32_t& minor, std::int32_t& build) {
                // No failure record is passed, so this check learns that a request failed but not
                // why.
                DoCheckforAppUpdate(failed, major, minor, build);
            },
            [this](std::int32_t major, std::int32_t minor, std::int32_t build) {
                const QString server = VersionText(major, minor, build);
                // Silent when the versions match, unlike the Help menu's command, which reports
                // either result. The message shown from here is therefore always the one asking
                // for an update.
                if (!IsInstalledVersion(server)) ShowModalMessage(VersionMessage(server));
            },
            [this] { DoCheckForEULAUpdateAuto(); }};
}

CheckEULAUpdateThreadClass::Inputs App::AgreementCheckInputs()
{
    // LineEnd() is evaluated now, while the unique name is wrapped in a lambda so that it is made
    // at the moment the check asks for it.
    return {networkHelper_, applicationData_, preferences_, hashHelper_, referenceHelper_, LineEnd(),
            [this] { return GetUniqueFilename(); }};
}
