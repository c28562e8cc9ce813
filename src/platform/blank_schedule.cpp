// Our own 70-a-second vertical blank on a steady clock.
#include "platform/blank_schedule.h"

namespace plat::blank {

void BlankSchedule::Start(int64_t nowNs) {
    started_ = true;
    startNs_ = nowNs;
    next_ = 1;
}

int64_t BlankSchedule::TakeNext(int64_t nowNs) {
    if (!started_) {
        started_ = true;
        startNs_ = nowNs;
        next_ = 0;
    }
    int64_t due = startNs_ + BlankOffsetNs(next_);
    if (nowNs - due > BlankOffsetNs(1)) {
        startNs_ = nowNs;
        next_ = 0;
        due = nowNs;
    }
    ++next_;
    // Seventy blanks are exactly one second: move the start on to keep the numbers small.
    if (next_ >= kPerSecond) {
        startNs_ += int64_t{1000000000};
        next_ -= kPerSecond;
    }
    return due;
}

}  // namespace plat::blank
