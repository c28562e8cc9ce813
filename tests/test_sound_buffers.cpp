// Platform sound buffers: locking, playing once or looping, restarts, volume, summing with
// saturation, and the headless clock driving and capturing them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// Two channels of 16 bits at 11025 frames a second, so one frame is 4 bytes; every frame count
// here is multiplied by 4 to get bytes.
const plat::WaveFormat kStereo16 = {2, 16, 11025};
// Virtual time that covers exactly `frames` audio frames from time 0.
uint64_t UnitsFor(uint64_t frames) { return (frames * 70000 + 11024) / 11025; }

// A buffer of `frames` frames holding the value `v` (left) and -v (right).
plat::SoundBuffer* Constant(uint32_t frames, int16_t v) {
    plat::SoundBuffer* b = plat::CreateSoundBuffer(frames * 4, kStereo16);
    void *p1, *p2;
    uint32_t n1, n2;
    // A lock from offset 0 over the whole buffer returns it all in the first region with an empty
    // second one, so writing through p1 alone fills every frame.
    EXPECT_TRUE(plat::LockSoundBuffer(b, 0, frames * 4, &p1, &n1, &p2, &n2));
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < frames; ++i) {
        s[2 * i] = v;
        s[2 * i + 1] = static_cast<int16_t>(-v);
    }
    plat::UnlockSoundBuffer(b, p1, n1, p2, n2);
    return b;
}

std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    // Each call writes frames × 2 interleaved samples and advances every playing buffer by that
    // many frames, so positions move only through this call or the headless clock.
    plat::MixPlayingBuffers(out.data(), frames);
    return out;
}

class SoundBufferTest : public ::testing::Test {
protected:
    // Resetting the headless platform first stops capture and clock state from one test carrying
    // into the next.
    void SetUp() override { plat::headless::Reset(); }
    void TearDown() override {
        for (plat::SoundBuffer* b : made) plat::ReleaseSoundBuffer(b);
    }
    // Buffers handed to Keep are released in TearDown, even when an ASSERT ends the test early.
    plat::SoundBuffer* Keep(plat::SoundBuffer* b) {
        made.push_back(b);
        return b;
    }
    std::vector<plat::SoundBuffer*> made;
};

TEST_F(SoundBufferTest, LockedRegionWrapsPastTheEnd) {
    plat::SoundBuffer* b = Keep(plat::CreateSoundBuffer(64, kStereo16));
    void *p1, *p2, *base, *unused;
    uint32_t n1, n2, all, none;
    ASSERT_TRUE(plat::LockSoundBuffer(b, 0, 64, &base, &all, &unused, &none));
    EXPECT_EQ(all, 64u);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(unused, nullptr);
    // A 64-byte buffer locked at 48 for 32 bytes wraps: 16 bytes from 48 to the end, then 16 from
    // the start.
    ASSERT_TRUE(plat::LockSoundBuffer(b, 48, 32, &p1, &n1, &p2, &n2));
    EXPECT_EQ(p1, static_cast<uint8_t*>(base) + 48);
    EXPECT_EQ(n1, 16u);
    EXPECT_EQ(p2, base);
    EXPECT_EQ(n2, 16u);
    // An offset equal to the size, or a length over it (68 > 64), is refused.
    EXPECT_FALSE(plat::LockSoundBuffer(b, 64, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(plat::LockSoundBuffer(b, 0, 68, &p1, &n1, &p2, &n2));
}

TEST_F(SoundBufferTest, OneShotStopsAtItsEndAndPlaysAgainFromTheStart) {
    plat::SoundBuffer* b = Keep(Constant(10, 1000));
    plat::PlaySoundBuffer(b, false);
    const std::vector<int16_t> out = Mix(15);
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(out[2 * k], k < 10 ? 1000 : 0) << k;
        EXPECT_EQ(out[2 * k + 1], k < 10 ? -1000 : 0) << k;
    }
    // After a one-shot ends its position is back at 0, which is why playing it again starts at
    // frame 0.
    EXPECT_EQ(plat::GetPlayPosition(b), 0u);
    plat::PlaySoundBuffer(b, false);
    EXPECT_EQ(Mix(1)[0], 1000);
}

TEST_F(SoundBufferTest, LoopingWrapsAndStopKeepsThePosition) {
    plat::SoundBuffer* b = Keep(Constant(10, 500));
    plat::PlaySoundBuffer(b, true);
    Mix(23);
    // Looping 10 frames for 23 frames leaves it 23 mod 10 = 3 frames in, which is 12 bytes.
    EXPECT_EQ(plat::GetPlayPosition(b), 3u * 4);
    plat::StopSoundBuffer(b);
    EXPECT_EQ(Mix(5)[0], 0);
    EXPECT_EQ(plat::GetPlayPosition(b), 3u * 4);
}

TEST_F(SoundBufferTest, PlayingAgainWhilePlayingGoesOnFromWhereItIs) {
    plat::SoundBuffer* b = Keep(Constant(100, 100));
    plat::PlaySoundBuffer(b, false);
    Mix(40);
    plat::PlaySoundBuffer(b, false);
    // A second play call while playing keeps position 40, so 60 more frames reach buffer frame 99
    // and then silence.
    EXPECT_EQ(plat::GetPlayPosition(b), 40u * 4);
    const std::vector<int16_t> out = Mix(70);
    EXPECT_EQ(out[2 * 59], 100);  // frame 99 of the buffer
    EXPECT_EQ(out[2 * 60], 0);    // and then it ended
}

TEST_F(SoundBufferTest, BuffersAreSummedWithSaturation) {
    plat::SoundBuffer* a = Keep(Constant(8, 30000));
    plat::SoundBuffer* b = Keep(Constant(8, 10000));
    plat::SoundBuffer* c = Keep(Constant(8, -5000));
    plat::PlaySoundBuffer(a, false);
    plat::PlaySoundBuffer(b, false);
    std::vector<int16_t> out = Mix(1);
    // 30000 + 10000 = 40000 clamps to 32767, and −40000 to −32768.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    plat::PlaySoundBuffer(c, false);
    out = Mix(1);
    // Adding −5000 still gives 32767, so the full sum 35000 is clamped once; clamping after each
    // buffer would give 27767.
    EXPECT_EQ(out[0], 32767);  // 35000
    EXPECT_EQ(out[1], -32768);
    plat::StopSoundBuffer(a);
    out = Mix(1);
    // With a stopped, 10000 − 5000 = 5000 passes unclamped.
    EXPECT_EQ(out[0], 5000);
    EXPECT_EQ(out[1], -5000);
}

TEST_F(SoundBufferTest, VolumeInHundredthsOfADecibelIsALinearGain) {
    struct Case {
        int32_t hundredths;
        double gain;
    };
    // The gain is 10^(h/2000): −600 gives 10^−0.3 ≈ 0.501 and −2000 gives 0.1. Below −10000 it
    // stays at 0.00001, and above 0 it stays at 1.0.
    const Case cases[] = {{0, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-3072, 0.029107},
                          {-12, 0.986279}, {-10000, 0.00001}, {-20000, 0.00001}, {500, 1.0}};
    plat::SoundBuffer* b = Keep(Constant(4, 20000));
    for (const Case& c : cases) {
        plat::SetSoundVolume(b, c.hundredths);
        plat::PlaySoundBuffer(b, true);
        const std::vector<int16_t> out = Mix(1);
        // A tolerance of 1 allows for rounding to int16.
        EXPECT_NEAR(out[0], 20000 * c.gain, 1.0) << c.hundredths;
        EXPECT_NEAR(out[1], -20000 * c.gain, 1.0) << c.hundredths;
    }
}

TEST_F(SoundBufferTest, HeadlessClockPlaysAndCapturesWithoutDrift) {
    plat::SoundBuffer* b = Keep(Constant(11025, 1234));
    plat::PlaySoundBuffer(b, true);
    plat::headless::StartAudioCapture();
    // A second of virtual time in uneven steps gives exactly 11025 frames.
    uint64_t t = 0;
    const uint64_t steps[] = {1, 7, 999, 1000, 13, 6, 70, 12345};
    for (int i = 0; t < plat::kClockUnitsPerSecond; ++i) {
        // The last step is cut so the total lands exactly on one second (70000 units) and no more.
        const uint64_t d = std::min<uint64_t>(steps[i % 8], plat::kClockUnitsPerSecond - t);
        plat::headless::AdvanceTime(d);
        t += d;
    }
    plat::headless::StopAudioCapture();
    // After capture stops, 5000 more units still advance the buffer but add nothing to the
    // capture.
    plat::headless::AdvanceTime(5000);
    const std::vector<int16_t>& got = plat::headless::CapturedAudio();
    ASSERT_EQ(got.size(), 2u * 11025);
    EXPECT_EQ(got.front(), 1234);
    EXPECT_EQ(got.back(), -1234);
    // 75000 units hold 11812 whole frames: the looping buffer is 787 frames into its second turn.
    EXPECT_EQ(plat::GetPlayPosition(b), 787u * 4);
}

TEST_F(SoundBufferTest, CaptureSavesAStereoSixteenBitWav) {
    plat::SoundBuffer* b = Keep(Constant(100, -300));
    plat::PlaySoundBuffer(b, false);
    plat::headless::StartAudioCapture();
    // (150 × 70000 + 11024) / 11025 = 953 units, which covers 150 whole frames (150.1), so 600
    // data bytes follow the 44-byte header.
    plat::headless::AdvanceTime(UnitsFor(150));
    const std::string path = ::testing::TempDir() + "zem_capture.wav";
    ASSERT_TRUE(plat::headless::SaveCapturedWav(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(44 + 600);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    // EOF here proves the file holds nothing past header and data.
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
    std::remove(path.c_str());
    auto le32 = [&](int at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    auto le16 = [&](int at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size is 36 header bytes after this field plus 600 data bytes; the format tag 1 is
    // PCM.
    EXPECT_EQ(le32(4), 36 + 600);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le16(20), 1);
    EXPECT_EQ(le16(22), 2);
    EXPECT_EQ(le32(24), 11025);
    EXPECT_EQ(le16(34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le32(40), 600);
    EXPECT_EQ(le16(44), -300);
    EXPECT_EQ(le16(46), 300);
    // Byte 44 + 400 is frame 100, the first after the 100-frame one-shot ended.
    EXPECT_EQ(le16(44 + 4 * 100), 0);  // after the one-shot ended
}

TEST_F(SoundBufferTest, ResetEndsTheCapture) {
    plat::headless::StartAudioCapture();
    plat::headless::AdvanceTime(1000);
    EXPECT_FALSE(plat::headless::CapturedAudio().empty());
    // Reset also ends capture and drops what was captured, so the next advance records nothing.
    plat::headless::Reset();
    plat::headless::AdvanceTime(1000);
    EXPECT_TRUE(plat::headless::CapturedAudio().empty());
}

}  // namespace
