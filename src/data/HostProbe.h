#pragma once

#include <QString>
#include <chrono>

// Whether a host answers; tests replace it so that nothing is pinged.
class HostProbe {
public:
    // One second in all, from the start of the ping to its answer.
    static constexpr std::chrono::milliseconds DefaultLimit {1000};

    explicit HostProbe(std::chrono::milliseconds limit = DefaultLimit) : limit_(limit) {}
    virtual ~HostProbe() = default;
    virtual bool Answers(const QString& host);

    std::chrono::milliseconds Limit() const { return limit_; }

private:
    std::chrono::milliseconds limit_;
};
