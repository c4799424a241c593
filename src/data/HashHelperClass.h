#pragma once

#include <QString>

class ClockSource;
class MachineIdentity;

// MD5 digests as 32 upper-case hexadecimal digits: record identifiers and
// the check of downloaded reference files.
class HashHelperClass {
public:
    // The hardware address and the clock of identifiers, read at each use.
    HashHelperClass(const ClockSource& time, const MachineIdentity& machine) : time_(&time), machine_(&machine) {}
    virtual ~HashHelperClass() = default;

    // The digest of the text followed by the salt.
    virtual QString GenerateHash(const QString& text, const QString& salt);
    // A candidate record identifier from the seed, the hardware address and
    // the clock. Consecutive calls never give the same text, even within one
    // tick of the clock.
    virtual QString MakeHashForUniqueString(const QString& seed);
    QString MakeHashForUniqueString();

    // Part of every identifier's input; never changes between versions.
    static const QString ApplicationSalt;

private:
    const ClockSource* time_;
    const MachineIdentity* machine_;
};
