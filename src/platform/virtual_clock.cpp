// The virtual clock and the sound mixed as it moves on.
#include "platform/virtual_clock.h"

#include "platform/platform.h"

namespace plat {

namespace {
constexpr uint64_t kSoundRate = 11025;
}  // namespace

void VirtualClock::Reset() {
    now_ = 0;
    presented_ = 0;
    tickBase_ = 0;
}

void VirtualClock::AdvanceTo(uint64_t when) {
    if (when <= now_) return;
    const uint64_t from = now_;
    now_ = when;
    if (sink_ == nullptr) return;
    // Whole frames since the start, so rounding never drifts however time is cut up.
    uint64_t frames = when * kSoundRate / kClockUnitsPerSecond - from * kSoundRate / kClockUnitsPerSecond;
    int16_t piece[2 * 512];
    while (frames > 0) {
        const uint32_t n = frames > 512 ? 512u : static_cast<uint32_t>(frames);
        MixPlayingBuffers(piece, n);
        sink_(piece, n);
        frames -= n;
    }
}

bool VirtualClock::SleepUntilTick(uint32_t tick) {
    const int32_t left = static_cast<int32_t>(tick - TickCount());
    if (left <= 0) return false;
    AdvanceTo(now_ + static_cast<uint64_t>(left) * kClockUnitsPerMs);
    return true;
}

}  // namespace plat
