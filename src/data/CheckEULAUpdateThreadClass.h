#pragma once

#include "data/BaseThreadClass.h"

#include <QString>
#include <functional>
#include <memory>

class ApplicationDataClass;
class HashHelperClass;
class NetworkHelperClass;
class PreferenceClass;
class ReferenceHelperClass;

// The launch-time agreement update: installs, without a word, an agreement
// newer than the one on disk and clears its acceptance, so that the next
// start asks for it. An answer that lacks a member ends it with Finished
// false and nothing changed.
class CheckEULAUpdateThreadClass : public BaseThreadClass {
    Q_OBJECT

public:
    // What the check holds while it runs, handed over by its starter; a
    // missing helper ends the check at once.
    struct Inputs {
        std::shared_ptr<NetworkHelperClass> Network;
        std::shared_ptr<ApplicationDataClass> ApplicationData;
        std::shared_ptr<PreferenceClass> Preferences;
        std::shared_ptr<HashHelperClass> Hashes;
        std::shared_ptr<ReferenceHelperClass> References;
        QString LineEnd;
        // The name the downloaded agreement is written under in the agreements folder.
        std::function<QString()> UniqueFilename;
    };
    // For the next run; the run lets go of it when it ends.
    void Hold(Inputs inputs) { inputs_ = std::move(inputs); }

    // The check itself; the thread runs it as its whole work.
    void CheckEULAUpdate(const Inputs& inputs);

protected:
    void Event_Run() override;

private:
    Inputs inputs_;
};
