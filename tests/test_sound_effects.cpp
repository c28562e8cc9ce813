// Sound effects and the music stream: voice groups, round-robin play, volume classes, effect
// files, the stream's half-by-half refill and the music reaching the output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "audio/wave_loader.h"
#include "mod_builder.h"
#include "param_names.h"
#include "platform/dataerror.h"
#include "platform/headless/headless.h"
#include "platform/datasource.h"

namespace {

// Virtual time that covers exactly `frames` audio frames from time 0.
uint64_t UnitsFor(uint64_t frames) { return (frames * 70000 + 11024) / 11025; }

// Each data error reported during a test lands here as "path: problem", the exact text the tests
// compare against; SetUp empties it so a test sees only its own reports.
std::vector<std::string> DataErrors;
void RecordDataError(const char* path, const char* problem) {
    DataErrors.push_back(std::string(path) + ": " + problem);
}

class SoundTest : public ::testing::Test {
protected:
    // Every test starts from a reset headless platform with sound started and the output set to
    // stereo 16-bit at 11025 Hz, so one frame is 4 bytes and one sample is one int16_t per
    // channel.
    void SetUp() override {
        plat::headless::Reset();
        InitSound();
        SetWaveFormat(2, 16, 11025);
        DataErrors.clear();
        // The previous handler is kept so TearDown can put it back once the recorder is no longer
        // wanted.
        saved = DataErrorHandler;
        DataErrorHandler = RecordDataError;
    }
    void TearDown() override {
        // Groups are destroyed before ShutdownSound runs.
        for (VoiceGroup* g : groups) DestroyVoiceGroup(g);
        ShutdownSound();
        DataErrorHandler = saved;
    }
    // Each group is heap-allocated and held by `owned`, so its address stays fixed while `groups`
    // and the sound code point at it; TearDown destroys every group made here.
    VoiceGroup* Group() {
        owned.emplace_back(new VoiceGroup{});
        groups.push_back(owned.back().get());
        return groups.back();
    }
    // Fills every voice of a group with the same value (left) and its negative (right).
    static void Fill(VoiceGroup* g, int16_t v) {
        for (int i = 0; i < g->voiceCount; ++i) {
            LockVoice(g, i);
            auto* s = static_cast<int16_t*>(g->lockedPtr1);
            // lockedBytes1 / 4 counts stereo 16-bit frames, so k walks frames and 2 * k is the
            // left sample; only the first locked region is written.
            for (uint32_t k = 0; k < g->lockedBytes1 / 4; ++k) {
                s[2 * k] = v;
                s[2 * k + 1] = static_cast<int16_t>(-v);
            }
            UnlockVoice(g, i);
        }
    }
    static std::vector<int16_t> Mix(uint32_t frames) {
        // Mix returns interleaved stereo, two samples per frame, so index 0 is the first frame's
        // left channel.
        std::vector<int16_t> out(frames * 2);
        plat::MixPlayingBuffers(out.data(), frames);
        return out;
    }
    std::vector<VoiceGroup*> groups;
    std::vector<std::unique_ptr<VoiceGroup>> owned;
    DataErrorHandlerFn saved = nullptr;
};

TEST_F(SoundTest, VolumeLevelsAreHundredthsOfADecibelFromMinus3072Up) {
    // Hundredths of a decibel: level 0 is -30.72 dB, each level 0.12 dB louder, 255 just under
    // full volume.
    const struct {
        int level;
        int32_t hundredths;
    } cases[] = {{0, -3072}, {1, -3060}, {100, -1872}, {128, -1536}, {254, -24}, {255, -12}};
    for (const auto& c : cases) EXPECT_EQ(VolumeTable[c.level], c.hundredths) << c.level;
}

TEST_F(SoundTest, GroupCopiesTheFormatAndClassInForce) {
    // VolumeClass is read when the group is created; changing it afterwards does not retag the
    // group.
    VolumeClass = 0;
    VoiceGroup* g = Group();
    CreateVoiceGroup(g, 300, 3);
    EXPECT_EQ(g->voiceCount, 3);
    EXPECT_EQ(g->nextVoice, 0);
    EXPECT_EQ(g->length, 300u);
    EXPECT_EQ(g->channels, 2);
    EXPECT_EQ(g->bitsPerSample, 16);
    EXPECT_EQ(g->volumeClass, 0);
    LockVoice(g, 2);
    // 300 frames times 4 bytes gives 1200; the whole buffer comes back in the first region, so the
    // second is empty.
    EXPECT_EQ(g->lockedBytes1, 1200u);
    EXPECT_EQ(g->lockedBytes2, 0u);
    UnlockVoice(g, 2);
    // Voices are separate buffers.
    LockVoice(g, 0);
    void* first = g->lockedPtr1;
    UnlockVoice(g, 0);
    LockVoice(g, 1);
    EXPECT_NE(g->lockedPtr1, first);
    UnlockVoice(g, 1);
}

TEST_F(SoundTest, RoundRobinOverFourVoicesNeitherStopsNorRewinds) {
    VolumeClass = 0;
    VoiceGroup* g = Group();
    CreateVoiceGroup(g, 1000, 4);
    Fill(g, 100);
    std::vector<int> order;
    // Each pass starts the next voice and mixes 10 frames; five starts over four voices wrap back
    // to voice 0.
    for (int i = 0; i < 5; ++i) {
        order.push_back(g->nextVoice);
        PlaySound(g, 0);
        Mix(10);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(g->nextVoice, 1);
    // Voice 0 was playing when started again: it went on and is 50 frames in.
    EXPECT_EQ(plat::GetPlayPosition(g->voices[0]), 50u * 4);
    EXPECT_EQ(plat::GetPlayPosition(g->voices[3]), 20u * 4);
    // All four voices are still playing and each holds 100 on the left, so their sum is 400.
    EXPECT_EQ(Mix(1)[0], 400);  // four voices at once
}

TEST_F(SoundTest, GroupVolumeActsOnRegisteredGroupsOfThatClassOnly) {
    VolumeClass = 255;
    VoiceGroup* untagged = Group();
    CreateVoiceGroup(untagged, 100, 1);
    VolumeClass = 0;
    VoiceGroup* effect = Group();
    CreateVoiceGroup(effect, 100, 2);
    VolumeClass = 1;
    VoiceGroup* music = Group();
    CreateVoiceGroup(music, 100, 1);
    // Class 255 marks a group left out of the registry, so only the class 0 and class 1 groups are
    // counted.
    EXPECT_EQ(VolumeRegistryCount, 2u);

    struct Case {
        VoiceGroup* group;
        int16_t value;
        int voices;
    };
    const Case cases[] = {{untagged, 10000, 1}, {effect, 20000, 2}, {music, 30000, 1}};
    SetGroupVolume(0, 0);    // effects at -30.72 dB, quiet but not silent
    SetGroupVolume(1, 255);  // music at -0.12 dB
    SetGroupVolume(7, 0);    // no group of that class: nothing
    // Gain is 10^(hundredths / 2000): -3072 gives about 0.0291, so two effect voices of 20000 mix
    // to about 1164; -12 gives about 0.986, so the music voice of 30000 mixes to about 29590.
    const double gains[] = {1.0, std::pow(10.0, -3072 / 2000.0), std::pow(10.0, -12 / 2000.0)};
    for (int i = 0; i < 3; ++i) {
        for (const Case& c : cases) {
            // Every group is stopped first so the mix holds only the case under test.
            StopVoiceGroup(c.group);
        }
        Fill(cases[i].group, cases[i].value);
        // Round-robin starts each of the group's voices once, so the expected mix is voices x
        // value x gain.
        for (int v = 0; v < cases[i].voices; ++v) PlaySound(cases[i].group, 0);
        const std::vector<int16_t> out = Mix(1);
        EXPECT_NEAR(out[0], cases[i].voices * cases[i].value * gains[i], 1.5) << i;
        EXPECT_GT(out[0], 0) << i;
    }
}

TEST_F(SoundTest, EmptyGroupsAreHarmless) {
    VoiceGroup* g = Group();
    CreateVoiceGroup(g, 0, 2);  // buffers of no size cannot be made
    PlaySound(g, 0);
    PlaySound(g, 1);
    // Class 255 is never registered, so this call has no group to act on.
    SetGroupVolume(255, 3);
    LockVoice(g, 0);
    EXPECT_EQ(g->lockedPtr1, nullptr);
    UnlockVoice(g, 0);
    VoiceGroup* none = Group();
    // A group with no voices at all: playing it and asking for a refill must both do nothing.
    CreateVoiceGroup(none, 100, 0);
    PlaySound(none, 0);
    EXPECT_FALSE(StreamRefillDue(none));
    EXPECT_EQ(Mix(1)[0], 0);
}

// --- Effect files ---------------------------------------------------------------------------

struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    // A value of -1 writes the body's real length; any other value goes into the size field as is,
    // while the body is still written in full.
    int64_t claimedSize = -1;  // the size field, when it lies
};

// The RIFF size field is written as zero; with `header` false only the bare chunks are written.
std::vector<uint8_t> WaveBytes(const std::vector<Chunk>& chunks, bool header = true) {
    std::vector<uint8_t> bytes;
    if (header) bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        bytes.insert(bytes.end(), c.id.begin(), c.id.end());
        const uint32_t size = c.claimedSize >= 0 ? static_cast<uint32_t>(c.claimedSize) : c.body.size();
        // The size field is written little-endian, low byte first.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
        bytes.insert(bytes.end(), c.body.begin(), c.body.end());
    }
    return bytes;
}

std::string WriteWave(const char* name, const std::vector<Chunk>& chunks, bool header = true) {
    const std::vector<uint8_t> bytes = WaveBytes(chunks, header);
    // Files go into gtest's temporary directory, and each test that writes one removes it.
    const std::string path = ::testing::TempDir() + "zem_sfx_" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// A 16-byte format body: format tag 1 at offset 0, channel count 2 at offset 2, rate at 4 and bits
// at 14, the last two copied in host byte order.
std::vector<uint8_t> FmtBody(uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> b(16, 0);
    b[0] = 1;
    b[2] = 2;  // says stereo: ignored
    std::memcpy(&b[4], &rate, 4);
    std::memcpy(&b[14], &bits, 2);
    return b;
}

TEST_F(SoundTest, WaveDataChunkFoundPastFmtAndListChunks) {
    const std::vector<uint8_t> samples = {0, 1, 127, 128, 129, 255, 200};
    const std::string path = WriteWave(
        "walk.wav", {{"fmt ", FmtBody(44100, 16)}, {"LIST", {'I', 'N', 'F', 'O', 'x'}}, {"data", samples}});
    VolumeClass = 0;
    VoiceGroup* g = Group();
    LoadSound(g, path.c_str(), 2);
    EXPECT_TRUE(DataErrors.empty());
    ASSERT_EQ(g->length, samples.size());
    EXPECT_EQ(g->voiceCount, 2);
    for (int v = 0; v < 2; ++v) {
        LockVoice(g, v);
        const auto* s = static_cast<const int16_t*>(g->lockedPtr1);
        for (size_t i = 0; i < samples.size(); ++i) {
            // 8-bit samples are unsigned around 128, and each becomes (s - 128) * 256: 0 gives
            // -32768, 128 gives 0 and 255 gives 32512; the same value goes to both channels even
            // though the format chunk claims 16-bit stereo.
            const int16_t expected = static_cast<int16_t>((samples[i] - 128) * 256);
            EXPECT_EQ(s[2 * i], expected) << i;
            EXPECT_EQ(s[2 * i + 1], expected) << i;
        }
        UnlockVoice(g, v);
    }
    std::remove(path.c_str());
}

TEST_F(SoundTest, OddChunkSizesAreNotPadded) {
    // "LIST" of 3 bytes: the next chunk starts right after them, not a byte later.
    const std::string path = WriteWave("odd.wav", {{"LIST", {1, 2, 3}}, {"data", {138, 118}}});
    VoiceGroup* g = Group();
    LoadSound(g, path.c_str(), 1);
    ASSERT_EQ(g->length, 2u);
    LockVoice(g, 0);
    // 138 - 128 = 10, so 2560; index 2 is the second frame's left sample, from 118, giving -2560.
    EXPECT_EQ(static_cast<const int16_t*>(g->lockedPtr1)[0], 10 * 256);
    EXPECT_EQ(static_cast<const int16_t*>(g->lockedPtr1)[2], -10 * 256);
    UnlockVoice(g, 0);
    std::remove(path.c_str());
}

struct BadWaveCase {
    const char* name;
    std::vector<Chunk> chunks;
    bool header;
    const char* problem;  // null: loads
    // The group length expected after the load, in frames.
    uint32_t frames;
};

class BadWaveTest : public SoundTest, public ::testing::WithParamInterface<BadWaveCase> {};

TEST_P(BadWaveTest, ReportedAndLeftSilentOrCut) {
    const BadWaveCase& c = GetParam();
    const std::string path = WriteWave(c.name, c.chunks, c.header);
    VoiceGroup* g = Group();
    LoadSound(g, path.c_str(), 2);
    // A bad file is reported exactly once.
    if (c.problem) {
        ASSERT_EQ(DataErrors.size(), 1u);
        EXPECT_EQ(DataErrors[0], path + ": " + c.problem);
    } else {
        EXPECT_TRUE(DataErrors.empty());
    }
    // Even after a failed or cut load the group keeps its two voices, and starting and mixing it
    // must not fail.
    EXPECT_EQ(g->length, c.frames);
    EXPECT_EQ(g->voiceCount, 2);
    PlaySound(g, 0);
    Mix(10);
    std::remove(path.c_str());
}

// One byte is one frame, so "short" and "claims4g" load the three bytes they actually hold; the
// 2^20 + 1 bytes of "long" at 11025 frames a second come to just over 95 seconds.
INSTANTIATE_TEST_SUITE_P(
    Files, BadWaveTest,
    ::testing::Values(
        BadWaveCase{"nodata.wav", {{"fmt ", FmtBody(11025, 8)}}, true, "has no data chunk", 0},
        BadWaveCase{"empty.wav", {}, false, "is not a WAV file (no RIFF/WAVE header)", 0},
        BadWaveCase{"noriff.wav", {{"data", {1, 2, 3}}}, false, "is not a WAV file (no RIFF/WAVE header)", 0},
        BadWaveCase{"header.wav", {}, true, "has no data chunk", 0},
        BadWaveCase{"hugeskip.wav", {{"LIST", {1, 2}, 0xFFFFFFF0}, {"data", {1}}}, true, "has no data chunk", 0},
        BadWaveCase{"halfhead.wav", {{"fmt ", FmtBody(11025, 8)}, {"da", {}}}, true, "has no data chunk", 0},
        BadWaveCase{"zero.wav", {{"data", {}}}, true, "has no sound data", 0},
        BadWaveCase{"short.wav", {{"data", {1, 2, 3}, 1000}}, true, nullptr, 3},
        // Claims 4 GiB and holds three bytes: three frames, nothing reserved for the rest.
        BadWaveCase{"claims4g.wav", {{"data", {1, 2, 3}, 0xFFFFFFFF}}, true, nullptr, 3},
        BadWaveCase{"long.wav", {{"data", std::vector<uint8_t>((1u << 20) + 1, 128)}}, true,
                    "holds more than 95 seconds of sound", 0}),
    [](const ::testing::TestParamInfo<BadWaveCase>& p) { return paramnames::FromText(p.param.name); });

TEST_F(SoundTest, OnlyARiffWaveIsAWave) {
    // The RIFF tag with another form inside (an AVI's) is no WAV either.
    std::vector<uint8_t> bytes = WaveBytes({{"data", {1, 2, 3}}});
    // Bytes 8 to 11 hold the form type that follows the RIFF tag.
    std::memcpy(&bytes[8], "AVI ", 4);
    std::vector<uint8_t> data;
    const DataSource block(bytes.data(), bytes.size());
    // ReadEffectFile returns the problem text, or null on success, and fills `data` with the data
    // chunk's raw bytes.
    EXPECT_STREQ(ReadEffectFile(block, data), "is not a WAV file (no RIFF/WAVE header)");
    std::memcpy(&bytes[8], "WAVE", 4);
    EXPECT_EQ(ReadEffectFile(block, data), nullptr);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(SoundTest, WaveReadsFromAMemoryBlockToo) {
    const std::vector<uint8_t> bytes =
        WaveBytes({{"fmt ", FmtBody(11025, 8)}, {"LIST", {1}}, {"data", {0, 255, 130}}});
    VoiceGroup* g = Group();
    LoadSound(g, DataSource(bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(DataErrors.empty());
    ASSERT_EQ(g->length, 3u);
    LockVoice(g, 0);
    const auto* s = static_cast<const int16_t*>(g->lockedPtr1);
    // s[0] comes from byte 0, s[2] is the second frame's left sample from 255, and s[5] is the
    // third frame's right sample from 130, which is 2 * 256.
    EXPECT_EQ(s[0], -32768);
    EXPECT_EQ(s[2], 127 * 256);
    EXPECT_EQ(s[5], 2 * 256);
    UnlockVoice(g, 0);

    // A skip far past the end of the block ends the walk there.
    const std::vector<uint8_t> lost = WaveBytes({{"LIST", {1, 2}, 0x7FFFFFF0}, {"data", {1}}});
    VoiceGroup* h = Group();
    LoadSound(h, DataSource(lost.data(), lost.size()), 1);
    ASSERT_EQ(DataErrors.size(), 1u);
    // Memory sources are reported under the name "(memory)".
    EXPECT_EQ(DataErrors[0], "(memory): has no data chunk");
    EXPECT_EQ(h->length, 0u);
}

TEST_F(SoundTest, MissingWaveIsReportedByName) {
    VoiceGroup* g = Group();
    LoadSound(g, "no/such/file.wav", 4);
    ASSERT_EQ(DataErrors.size(), 1u);
    EXPECT_EQ(DataErrors[0], "no/such/file.wav: cannot be opened");
    // Playing a group left behind by a failed open must be harmless.
    PlaySound(g, 0);
}

// --- The music stream ---------------------------------------------------------------------

class MusicStreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The music stream starts after the base setup, and TearDown stops it before sound shuts
        // down.
        StartMusic();
    }
    void TearDown() override {
        StopMusic();
        SoundTest::TearDown();
    }
    // Returns the base of the stream buffer, whose halves each hold 4096 stereo frames; the tests
    // keep using this address after UnlockVoice.
    static int16_t* StreamSamples() {
        LockVoice(&MusicStream, 0);
        auto* s = static_cast<int16_t*>(MusicStream.lockedPtr1);
        UnlockVoice(&MusicStream, 0);
        return s;
    }
};

TEST_F(MusicStreamTest, HalvesAreHandedOutOncePerHalfTurn) {
    EXPECT_EQ(MusicStream.voiceCount, 1);
    EXPECT_EQ(MusicStream.volumeClass, 1);
    int16_t* base = StreamSamples();
    struct Step {
        uint64_t frame;  // play position reached (frames since the stream started)
        bool due;
        int16_t* target;
    };
    const Step steps[] = {{0, false, nullptr},         {4095, false, nullptr},
                          {4096, true, base},          {4097, false, nullptr},
                          {8191, false, nullptr},      {8192, true, base + 2 * 4096},
                          {12287, false, nullptr},     {12288, true, base},
                          {12289, false, nullptr},
                          {16384 + 10, true, base + 2 * 4096}};
    for (const Step& s : steps) {
        // UnitsFor turns frames into clock units at 70000 per 11025 frames, rounding up, so 4096
        // frames becomes 26007 units; advancing by the difference sets the play position to
        // exactly that frame.
        plat::headless::AdvanceTime(UnitsFor(s.frame) - plat::headless::Now());
        // MixTarget is cleared so the check below sees only what this call set.
        MixTarget = nullptr;
        const bool due = StreamRefillDue(&MusicStream);
        EXPECT_EQ(due, s.due) << "at frame " << s.frame;
        if (due) {
            EXPECT_EQ(MixTarget, s.target) << "at frame " << s.frame;
            // A due refill leaves the half locked, so it must be unlocked before the next step.
            UnlockVoice(&MusicStream, 0);
        }
    }
}

TEST_F(MusicStreamTest, FirstRefillWritesZerosAndLeaves12Frames) {
    // Dirt in the first half shows whether the refill wrote it.
    int16_t* base = StreamSamples();
    for (int i = 0; i < 2 * 4096; ++i) base[i] = 0x1234;
    RefillMusic();
    // At time 0 neither half has finished playing, so nothing is rendered into staging.
    EXPECT_EQ(StagingFill, 0u);  // not due yet
    plat::headless::AdvanceTime(UnitsFor(4096));
    RefillMusic();
    EXPECT_EQ(BlockDone, 1);
    // 26 slices of 158 frames make 4108; 4096 of them fill the half, and the remaining 12 wait in
    // staging for the next refill.
    EXPECT_EQ(StagingFill, 12u);  // 26 slices of 158 frames
    for (int i = 0; i < 2 * 4096; ++i) ASSERT_EQ(base[i], 0) << i;
    // With no time passed no half is due, so staging keeps its 12 frames.
    RefillMusic();
    EXPECT_EQ(StagingFill, 12u);
}

TEST_F(MusicStreamTest, MusicReachesTheOutputSampleForSample) {
    ModBuilder b;
    b.samples[1].lengthWords = 30000;
    for (int i = 0; i < 60000; ++i) b.samples[1].data.push_back(static_cast<int8_t>(i * 13 % 256 - 128));
    b.Cell(0, 0, 0, 428, 1, 0, 0);
    b.Cell(0, 0, 1, 320, 1, 0xC, 20);
    const std::vector<uint8_t> bytes = b.Build();
    LoadModuleBytes(bytes.data(), bytes.size());
    StartModule();
    plat::headless::StartAudioCapture();
    // One refill per frame at 70 frames a second, as the scene machine runs it.
    std::vector<int16_t> blocks;
    for (int frame = 0; frame < 140; ++frame) {
        // A change of halfFlag shows a half was just rendered: from 0 it was the first half,
        // otherwise the second, 2 * 4096 samples in.
        const uint8_t before = MusicStream.halfFlag;
        RefillMusic();
        if (MusicStream.halfFlag != before) {
            const int16_t* half = StreamSamples() + (before == 0 ? 0 : 2 * 4096);
            blocks.insert(blocks.end(), half, half + 2 * 4096);
        }
        plat::headless::AdvanceTime(plat::kClockUnitsPerVBlank);
    }
    const std::vector<int16_t>& heard = plat::headless::CapturedAudio();
    ASSERT_GE(blocks.size(), 2u * 4096 * 3);
    // Both halves were silent at first; then the blocks follow one another.
    for (int i = 0; i < 2 * 8192; ++i) ASSERT_EQ(heard[i], 0) << i;
    for (size_t i = 0; i + 2 * 8192 < heard.size() && i < blocks.size(); ++i)
        ASSERT_EQ(heard[2 * 8192 + i], blocks[i]) << i;
    // The first rendered block is not silent, so the module actually played.
    EXPECT_NE(blocks[0], 0);
}

}  // namespace
