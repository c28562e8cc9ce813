// Our own vertical blank: 70 a second on a steady clock, whatever the monitor does.
#pragma once

#include <cstdint>

namespace plat::blank {

// Blank n falls at start + n / 70 s. Times are nanoseconds of a steady clock.
class BlankSchedule {
public:
    static constexpr int64_t kPerSecond = 70;

    void Start(int64_t nowNs);
    // The time at which the next blank falls, for a wait that begins at nowNs; counts it as
    // taken. A due time already past means: do not wait. More than a frame behind, the count
    // starts again from now, so a stall is not followed by a burst of catch-up frames.
    int64_t TakeNext(int64_t nowNs);
    bool Started() const { return started_; }

private:
    bool started_ = false;
    int64_t startNs_ = 0;
    int64_t next_ = 0;
};

// Nanoseconds from the schedule's start to blank n (n / 70 s, rounded down).
constexpr int64_t BlankOffsetNs(int64_t n) {
    return n * int64_t{1000000000} / BlankSchedule::kPerSecond;
}

}  // namespace plat::blank
