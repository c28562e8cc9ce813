// The module mixer: what each output frame of a slice reads, endings and loops, stereo
// placement, volume scaling, and the blocks handed to the music stream.
#include <gtest/gtest.h>

#include <vector>

#include "mod_builder.h"

namespace {

// A module whose row 0 starts sample 1 at `period` on each channel listed.
ModBuilder OneNote(const std::vector<int>& channels, int period, const ModSample& sample) {
    ModBuilder b;
    b.samples[1] = sample;
    for (int c : channels) b.Cell(0, 0, c, period, 1, 0, 0);
    return b;
}

ModSample Ramp(uint16_t words, uint8_t volume = 64) {
    ModSample s;
    s.lengthWords = words;
    s.volume = volume;
    for (int i = 0; i < 2 * words; ++i) s.data.push_back(static_cast<int8_t>((i * 37) % 251 - 125));
    return s;
}

using ModMixerTest = ModPlayerTest;

TEST_F(ModMixerTest, Period428StepsBy119AndFrameKReadsPositionPlus119kOver158) {
    const ModSample s = Ramp(1000);
    ModBuilder b = OneNote({0}, 428, s);
    Start(b);
    const uint32_t start = SampleInfo[1].start;
    for (int slice = 0; slice < 3; ++slice) {
        Step();
        for (int k = 0; k < 158; ++k) {
            ASSERT_EQ(MixLeft[k], s.data[slice * 119 + 119 * k / 158]) << "slice " << slice << " frame " << k;
            ASSERT_EQ(MixRight[k], 0);
        }
        EXPECT_EQ(ChannelState[0].position, start + 119u * (slice + 1));
        EXPECT_EQ(ChannelState[0].remaining, 2000 - 119 * (slice + 1));
    }
}

// SMOOTH SOUND for the length of a test.
struct SmoothOn {
    SmoothOn() { SmoothSound = true; }
    ~SmoothOn() { SmoothSound = false; }
};

TEST_F(ModMixerTest, SmoothReadingFollowsAStraightLineBetweenBytesAcrossSlices) {
    // The cubic through four points of a line is the line: frame k of a slice lies the fraction
    // (119 k mod 158) / 158 of the way to the next byte, also at the second slice's first frames,
    // where the byte before is the first slice's.
    ModSample line;
    line.lengthWords = 128;
    for (int i = 0; i < 256; ++i) line.data.push_back(static_cast<int8_t>(i - 128));
    ModBuilder b = OneNote({0}, 428, line);
    SmoothOn smooth;
    Start(b);
    for (int slice = 0; slice < 2; ++slice) {
        Step();
        for (int k = 0; k < 158; ++k) {
            const int x0 = slice * 119 + 119 * k / 158 - 128, part = 119 * k % 158;
            if (x0 == -128) continue;  // the sample's first byte has no byte of its own before it
            ASSERT_EQ(MixLeft[k], (158 * x0 + part) / 158) << "slice " << slice << " frame " << k;
        }
    }
}

TEST(SmoothSample, EndsOnItsBytesAndStaysInAByte) {
    struct Case {
        int xm1, x0, x1, x2;
        uint32_t part;
        int32_t expected;
    } cases[] = {
        {5, 10, 20, 30, 0, 10},            // at a byte: that byte
        {0, 10, 20, 30, 79, 15},           // half way along a line
        {-128, 127, 127, -128, 79, 127},   // overshoot kept to a byte
        {127, -128, -128, 127, 79, -128},  // and under
        {-9, -6, -3, 0, 79, -4},           // towards zero: -4.5 becomes -4
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmoothSample(c.xm1, c.x0, c.x1, c.x2, c.part, 158), c.expected) << c.x0 << " " << c.part;
}

TEST_F(ModMixerTest, HundredByteSampleEndsAfter133FramesThenStaysSilent) {
    ModSample s;
    s.lengthWords = 50;
    for (int i = 0; i < 100; ++i) s.data.push_back(static_cast<int8_t>(i + 1));
    ModBuilder b = OneNote({0}, 428, s);
    Start(b);
    Step();
    for (int k = 0; k < 158; ++k) {
        const int expected = k <= 132 ? 119 * k / 158 + 1 : 0;
        ASSERT_EQ(MixLeft[k], expected) << "frame " << k;
    }
    EXPECT_EQ(ChannelState[0].remaining, 0);
    Step();
    for (int k = 0; k < 158; ++k) ASSERT_EQ(MixLeft[k], 0);
}

struct LoopCase {
    uint16_t loopWords;
    bool loops;
};

class ModLoopTest : public ModPlayerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ModLoopTest, LoopGoesOnFromItsStartInTheSameSliceAtTheExactPhase) {
    ModSample s;
    s.lengthWords = 50;
    s.loopStartWords = 10;
    s.loopLengthWords = GetParam().loopWords;
    for (int i = 0; i < 100; ++i) s.data.push_back(static_cast<int8_t>(i + 1));
    ModBuilder b = OneNote({0}, 428, s);
    Start(b);
    // Frame g from the note on is 119 g / 158 bytes in: the sample's 100 bytes last 133 frames,
    // then a loop of 4 bytes (at byte 20) lasts 5.3 frames a turn, round and round.
    const int loopBytes = 2 * GetParam().loopWords;
    for (int slice = 0; slice < 4; ++slice) {
        Step();
        for (int k = 0; k < 158; ++k) {
            const int phase = (slice * 158 + k) * 119;
            int expected = 0;
            if (phase < 100 * 158) {
                expected = phase / 158 + 1;
            } else if (GetParam().loops) {
                expected = 20 + (phase - 100 * 158) % (loopBytes * 158) / 158 + 1;
            }
            ASSERT_EQ(MixLeft[k], expected) << "slice " << slice << " frame " << k;
        }
    }
    if (GetParam().loops) {
        // After four slices the channel is 4 x 119 - 100 = 376 bytes into the loop's turns.
        EXPECT_EQ(ChannelState[0].position, SampleInfo[1].start + 20 + 376 % loopBytes);
        EXPECT_EQ(ChannelState[0].remaining, loopBytes - 376 % loopBytes);
    } else {
        EXPECT_EQ(ChannelState[0].remaining, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, ModLoopTest,
                         ::testing::Values(LoopCase{2, true}, LoopCase{3, true}, LoopCase{40, true},
                                           LoopCase{1, false}, LoopCase{0, false}),
                         [](const ::testing::TestParamInfo<LoopCase>& p) {
                             return "LoopOf" + std::to_string(p.param.loopWords) + "Words";
                         });

TEST_F(ModMixerTest, LoopShorterThanAFrameStepWrapsSeveralTimesPerFrame) {
    // Period 113: 452 bytes a slice, almost 3 a frame, round a sample that is all loop (4
    // bytes): every frame reads the byte its exact phase falls on.
    ModSample s;
    s.lengthWords = 2;
    s.loopStartWords = 0;
    s.loopLengthWords = 2;
    s.data = {3, 4, 5, 6};
    ModBuilder b = OneNote({0}, 113, s);
    Start(b);
    for (int slice = 0; slice < 3; ++slice) {
        Step();
        for (int k = 0; k < 158; ++k) {
            const int phase = (slice * 158 + k) * 452;
            ASSERT_EQ(MixLeft[k], 3 + phase % (4 * 158) / 158) << "slice " << slice << " frame " << k;
        }
    }
}

struct PlacementCase {
    std::vector<int> channels;
    int left;   // how many times the sample is summed on each side
    int right;
};

class ModPlacementTest : public ModPlayerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ModPlacementTest, ChannelsZeroAndThreeLeftOneAndTwoRight) {
    const ModSample s = Ramp(500);
    ModBuilder b = OneNote(GetParam().channels, 428, s);
    Start(b);
    Step();
    for (int k = 0; k < 158; ++k) {
        const int v = s.data[119 * k / 158];
        ASSERT_EQ(MixLeft[k], GetParam().left * v);
        ASSERT_EQ(MixRight[k], GetParam().right * v);
    }
}

INSTANTIATE_TEST_SUITE_P(Stereo, ModPlacementTest,
                         ::testing::Values(PlacementCase{{0}, 1, 0}, PlacementCase{{1}, 0, 1},
                                           PlacementCase{{2}, 0, 1}, PlacementCase{{3}, 1, 0},
                                           PlacementCase{{0, 3}, 2, 0}, PlacementCase{{1, 2}, 0, 2},
                                           PlacementCase{{0, 1, 2, 3}, 2, 2}),
                         [](const ::testing::TestParamInfo<PlacementCase>& p) {
                             std::string name = "Channels";
                             for (size_t i = 0; i < p.param.channels.size(); ++i)
                                 name += (i != 0 ? "And" : "") + std::to_string(p.param.channels[i]);
                             return name;
                         });

TEST_F(ModMixerTest, VolumeScalesRoundingTowardZero) {
    // Period 323 steps 158 bytes per slice: frame k reads byte k.
    struct Case {
        int8_t sample;
        uint8_t volume;
        int expected;
    };
    const Case cases[] = {{-3, 32, -1}, {3, 32, 1}, {-1, 32, 0}, {1, 32, 0}, {-128, 32, -64},
                          {127, 32, 63}, {-3, 64, -3}, {100, 1, 1}, {-100, 1, -1}, {-63, 1, 0},
                          {127, 0, 0}};
    ModSample s;
    s.lengthWords = 200;
    for (const Case& c : cases) s.data.push_back(c.sample);
    ModBuilder b = OneNote({0}, 323, s);
    Start(b);
    SequencerSlice();
    int i = 0;
    for (const Case& c : cases) {
        ChannelState[0].position = SampleInfo[1].start + i;
        ChannelState[0].remaining = 158;
        ChannelState[0].volume = c.volume;
        ChannelState[0].volumeSlide = 0;
        MixSlice();
        EXPECT_EQ(MixLeft[0], c.expected) << int(c.sample) << " at volume " << int(c.volume);
        ++i;
    }
}

TEST_F(ModMixerTest, SlicesGoToTheStagingBufferScaledBy128AndBlocksOf4096ToTheTarget) {
    const ModSample s = Ramp(30000);
    ModBuilder b = OneNote({0, 1}, 428, s);
    Start(b);
    std::vector<int16_t> block(2 * 4096, 0x5555);
    SetMixTarget(block.data());
    std::vector<int32_t> expectLeft;
    for (int slice = 0; slice < 26; ++slice) {
        EXPECT_EQ(BlockDone, 0);
        Step();
        for (int k = 0; k < 158; ++k) expectLeft.push_back(MixLeft[k] * 128);
    }
    EXPECT_EQ(BlockDone, 1);
    EXPECT_EQ(StagingFill, 26u * 158 - 4096);
    for (int k = 0; k < 4096; ++k) {
        ASSERT_EQ(block[2 * k], static_cast<int16_t>(expectLeft[k])) << k;
        ASSERT_EQ(block[2 * k + 1], block[2 * k]);  // the same note on channel 1
    }
    for (uint32_t k = 0; k < StagingFill; ++k) EXPECT_EQ(StagingBuffer[k].left, expectLeft[4096 + k]);
}

TEST_F(ModMixerTest, LoudVolumesWrapToSixteenBitsWithoutSaturation) {
    ModSample s;
    s.lengthWords = 30000;
    s.data.assign(60000, 127);
    ModBuilder b = OneNote({0, 3}, 428, s);
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    Start(b);
    std::vector<int16_t> block(2 * 4096);
    SetMixTarget(block.data());
    SequencerSlice();
    ChannelState[0].volume = ChannelState[3].volume = 255;  // set past 64 as C can
    while (BlockDone == 0) MixSlice();
    // Each channel gives 127 x 255 / 64 = 506; the first slice sums 1012 x 128 = 129536.
    EXPECT_EQ(block[0], static_cast<int16_t>(129536 & 0xFFFF));
}

TEST_F(ModMixerTest, PeriodZeroHoldsTheChannelSilent) {
    const ModSample s = Ramp(100);
    ModBuilder b = OneNote({0}, 0, s);
    Start(b);
    Step();
    for (int k = 0; k < 158; ++k) ASSERT_EQ(MixLeft[k], 0);
    EXPECT_EQ(ChannelState[0].position, SampleInfo[1].start);
    EXPECT_EQ(ChannelState[0].remaining, 200);
}

TEST_F(ModMixerTest, SampleClaimingMoreThanTheFileStopsAtTheBufferEnd) {
    ModSample s = Ramp(100);
    ModBuilder b = OneNote({0}, 113, s);  // 452 bytes per slice
    std::vector<uint8_t> bytes = b.Build();
    // The header now claims 65535 words, far past the file and its margin.
    bytes[20 + 22] = 0xFF;
    bytes[20 + 23] = 0xFF;
    LoadModuleBytes(bytes.data(), bytes.size());
    StartModule();
    int slices = 0;
    while (slices < 1000 && (slices == 0 || ChannelState[0].remaining > 0)) {
        Step();
        ++slices;
        ASSERT_LE(uint64_t(ChannelState[0].position) + ChannelState[0].remaining, ModuleBufferSize);
    }
    // It plays the rest of the file and the zero margin, then ends.
    EXPECT_LT(slices, 1000);
    EXPECT_GT(slices, 2);
}

TEST_F(ModMixerTest, ChannelsOfTheOldModuleStayInsideASmallerNewBuffer) {
    const ModSample s = Ramp(30000);
    ModBuilder big = OneNote({0}, 428, s);
    Start(big);
    Step();
    ASSERT_GT(ChannelState[0].remaining, 0);
    // A new file is loaded; a slice mixed before it is started must not read the old offsets.
    const std::vector<uint8_t> small(20, 1);
    LoadModuleBytes(small.data(), small.size());
    Step();
    EXPECT_EQ(ChannelState[0].remaining, 0);
}

}  // namespace
