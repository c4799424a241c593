#include "server/CheckAppUpdateThreadClass.h"

#include "app/App.h"
#include "app/ConfigurationClass.h"
#include "app/FamilyApplicationConstants.h"

void CheckAppUpdateThreadClass::Event_Run()
{
    CheckAppUpdate();
}

void CheckAppUpdateThreadClass::CheckAppUpdate()
{
    Finished = false;
    App& app = App::Instance();
    // Its own hold on what it reads, should the program end under it.
    const std::shared_ptr<ConfigurationClass> configurations = app.Configurations;
    if (configurations
        && FamilyApplicationConstants::CheckForHost(configurations->GetConfigString(QStringLiteral("ProductServerAddress")))) {
        bool failed = false;
        std::int32_t major = 0, minor = 0, build = 0;
        // A missing member throws out of here: the chain stops with Finished false.
        app.DoCheckforAppUpdate(failed, major, minor, build);
        if (!failed) {
            const QString server = App::VersionText(major, minor, build);
            // Only a difference is told; the user's dismissal comes before the agreement check.
            if (!App::IsInstalledVersion(server)) app.ShowModalMessage(app.VersionMessage(server));
        }
    }
    Finished = true;
    app.DoCheckForEULAUpdateAuto();
}
