#pragma once

#include "data/BaseThreadClass.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class ConfigurationClass;

// The launch-time version check: tells the user when the product server's
// version differs from the installed one, then starts the agreement update.
// An answer that lacks a version member ends it with Finished false, and the
// agreement update is not started.
class CheckAppUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // What the check holds while it runs, handed over by its starter.
    struct Inputs {
        std::shared_ptr<ConfigurationClass> Configurations;
        // Whether the host answers a ping (through the application's host probe).
        std::function<bool(const QString& host)> HostAnswers;
        // The server's version (App::DoCheckforAppUpdate); throws on an answer without one.
        std::function<void(bool& failed, std::int32_t& major, std::int32_t& minor, std::int32_t& build)>
            AskServerVersion;
        // Tells a server version that differs from the installed one and waits for the user.
        std::function<void(std::int32_t major, std::int32_t minor, std::int32_t build)> TellServerVersion;
        std::function<void()> StartAgreementCheck;
    };
    // For the next run; the run lets go of it when it ends.
    void Hold(Inputs inputs) { inputs_ = std::move(inputs); }

    // The check itself; the thread runs it as its whole work.
    void CheckAppUpdate(const Inputs& inputs);

protected:
    void Event_Run() override;

private:
    Inputs inputs_;
};
