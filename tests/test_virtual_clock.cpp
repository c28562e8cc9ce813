// The virtual clock: the playing buffers move on with it only while a sound device takes them.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/virtual_clock.h"

namespace {

uint32_t SunkFrames = 0;
void CountFrames(const int16_t*, uint32_t count) { SunkFrames += count; }

TEST(VirtualClock, PlayingBuffersMoveOnlyWhileASinkTakesTheirSound) {
    plat::SoundBuffer* b = plat::CreateSoundBuffer(4 * 11025, plat::WaveFormat{2, 16, 11025});
    ASSERT_NE(b, nullptr);
    plat::PlaySoundBuffer(b, true);
    plat::VirtualClock clock;
    clock.AdvanceTo(plat::kClockUnitsPerSecond / 2);
    EXPECT_EQ(plat::GetPlayPosition(b), 0u);  // no device: the buffer stands still

    SunkFrames = 0;
    clock.SetSoundSink(CountFrames);
    clock.AdvanceTo(plat::kClockUnitsPerSecond);
    // The frames of the second half: 11025 in the second less the 5512 whole ones before it.
    EXPECT_EQ(SunkFrames, 11025u - 5512u);
    EXPECT_EQ(plat::GetPlayPosition(b), 4u * (11025 - 5512));
    plat::ReleaseSoundBuffer(b);
}

}  // namespace
