// The game's own clock for backends that must not block (headless, browser): time moves on only
// when a frame is presented, the program waits for a blank or sleeps until a tick.
#pragma once

#include <cstdint>

namespace plat {

// Clock units: 1/70000 s, a vertical blank every 1000 units, a millisecond every 70, a sound
// frame at 11025 Hz every 70000/11025 units.
constexpr uint64_t kClockUnitsPerSecond = 70000;
constexpr uint64_t kClockUnitsPerVBlank = 1000;
constexpr uint64_t kClockUnitsPerMs = kClockUnitsPerSecond / 1000;

class VirtualClock {
public:
    // Takes the stereo frames the playing buffers produced while the clock moved on.
    using SoundSink = void (*)(const int16_t* frames, uint32_t count);

    // Clock 0, no frames presented, tick count from 0; the sound sink stays.
    void Reset();
    uint64_t Now() const { return now_; }
    uint64_t NextVBlank() const { return (now_ / kClockUnitsPerVBlank + 1) * kClockUnitsPerVBlank; }
    // Moves on to `when` (never back), mixing the sound of the time in between.
    void AdvanceTo(uint64_t when);
    void WaitVBlank() { AdvanceTo(NextVBlank()); }

    uint32_t PresentedFrames() const { return presented_; }
    void FramePresented() { ++presented_; }

    // Milliseconds since Reset, plus the base (a test sets it near the 32-bit wrap).
    uint32_t TickCount() const { return tickBase_ + static_cast<uint32_t>(now_ / kClockUnitsPerMs); }
    void SetTickBase(uint32_t base) { tickBase_ = base; }
    // Moves on to the tick; returns whether it had to (a tick already due waits for nothing).
    bool SleepUntilTick(uint32_t tick);

    // Without a sink (no sound device) the playing buffers stand still as the clock moves.
    void SetSoundSink(SoundSink sink) { sink_ = sink; }

private:
    uint64_t now_ = 0;
    uint32_t presented_ = 0;
    uint32_t tickBase_ = 0;
    SoundSink sink_ = nullptr;
};

}  // namespace plat
