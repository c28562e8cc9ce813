// The built sound data: nine effects the game can load and five modules its player can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "tune.h"

namespace {

std::vector<uint8_t> ReadData(const std::string& name) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen((std::string(ZEM_DATA_DIR) + "/" + name).c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Be16(const std::vector<uint8_t>& b, size_t at) { return b[at] << 8 | b[at + 1]; }

// ---- effects

struct WaveInfo {
    bool hasFormat = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t dataAt = 0, dataSize = 0;
    bool hasData = false;
};

// Walks the chunks from byte 12 the way the game does (by size only, no padding), noting the
// format on the way.
WaveInfo WalkWave(const std::vector<uint8_t>& b) {
    WaveInfo w;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = Le32(b, at + 4);
        if (std::memcmp(&b[at], "data", 4) == 0) {
            w.hasData = true;
            w.dataAt = at + 8;
            w.dataSize = size;
            return w;
        }
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16 && at + 24 <= b.size()) {
            w.hasFormat = true;
            w.tag = static_cast<uint16_t>(b[at + 8] | b[at + 9] << 8);
            w.channels = static_cast<uint16_t>(b[at + 10] | b[at + 11] << 8);
            w.rate = Le32(b, at + 12);
            w.bits = static_cast<uint16_t>(b[at + 22] | b[at + 23] << 8);
        }
        at += 8 + size;
    }
    return w;
}

const char* const kEffects[] = {"climb", "jump", "coin", "awww", "fire", "drop", "ono", "mash1", "mash2"};

TEST(SoundData, EveryEffectIsShortAudible8BitMonoWithQuietEdges) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = ReadData(std::string("sfx/") + name + ".wav");
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(&b[8], "WAVE", 4), 0);
        WaveInfo w = WalkWave(b);
        ASSERT_TRUE(w.hasFormat);
        ASSERT_TRUE(w.hasData);
        EXPECT_EQ(w.tag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 8);
        EXPECT_EQ(w.rate, 11025u);
        ASSERT_LE(w.dataAt + w.dataSize, b.size());
        EXPECT_GT(w.dataSize, 0u);
        EXPECT_LT(w.dataSize, 11025u * 3 / 2);  // under 1.5 s
        int peak = 0;
        for (size_t i = 0; i < w.dataSize; ++i) peak = std::max(peak, std::abs(b[w.dataAt + i] - 128));
        // How far each stands over the music, and that any two together stay under full scale
        // over any tune, is soundmeter's to measure (the ctest sound_targets).
        EXPECT_GE(peak, 20) << "too quiet to hear";
        EXPECT_LE(peak, 37) << "two of these together over the loudest tune would clip";
        // Unsigned silence is 128: an effect that starts or stops away from it clicks.
        EXPECT_LE(std::abs(b[w.dataAt] - 128), 4);
        EXPECT_LE(std::abs(b[w.dataAt + w.dataSize - 1] - 128), 4);
        // A tail that is merely quiet still ends on a step: the last 10 ms fade out completely,
        // to 40 dB or more under the peak.
        const size_t tail = std::min<size_t>(w.dataSize, 110);
        double sum = 0;
        for (size_t i = w.dataSize - tail; i < w.dataSize; ++i) {
            const double x = b[w.dataAt + i] - 128;
            sum += x * x;
        }
        EXPECT_LE(std::sqrt(sum / tail), peak / 100.0) << "the effect ends before it has faded out";
    }
}

// ---- modules

const char* const kTunes[] = {"islroad", "nb", "realhelp", "backtrak", "aces"};

struct ModInfo {
    int songLength = 0;
    int patterns = 0;
    uint32_t sampleBytes[32] = {};
    size_t patternData = 1084;
};

ModInfo Parse(const std::vector<uint8_t>& b) {
    ModInfo m;
    m.songLength = b[950];
    int top = 0;
    for (int i = 0; i < 128; ++i) top = std::max(top, static_cast<int>(b[952 + i]));
    m.patterns = top + 1;
    for (int s = 1; s <= 31; ++s) m.sampleBytes[s] = 2 * Be16(b, 20 + 30 * (s - 1) + 22);
    return m;
}

TEST(SoundData, EveryModuleHasThe31SampleLayoutTheLoaderExpects) {
    for (const char* name : kTunes) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = ReadData(std::string("mods/") + name + ".mod");
        ASSERT_GE(b.size(), 1084u);
        EXPECT_EQ(std::memcmp(&b[1080], "M.K.", 4), 0);
        ModInfo m = Parse(b);
        EXPECT_GE(m.songLength, 1);
        EXPECT_LE(m.songLength, 128);
        EXPECT_LE(m.patterns, 64);
        size_t samples = 0;
        for (int s = 1; s <= 31; ++s) {
            size_t rec = 20 + 30 * (s - 1);
            EXPECT_LE(b[rec + 25], 64) << "sample " << s << " volume";
            EXPECT_EQ(b[rec + 24], 0) << "sample " << s << " finetune";
            uint32_t loopStart = Be16(b, rec + 26), loopLength = Be16(b, rec + 28);
            if (loopLength > 1) {
                EXPECT_LE(2 * (loopStart + loopLength), m.sampleBytes[s]) << "sample " << s;
            }
            samples += m.sampleBytes[s];
        }
        // The player finds the samples 4 bytes after the patterns; every byte must be there.
        EXPECT_EQ(b.size(), 1084 + 1024u * m.patterns + 4 + samples);
    }
}

TEST(SoundData, EveryCellUsesOnlyWhatThePlayerKnows) {
    for (const char* name : kTunes) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = ReadData(std::string("mods/") + name + ".mod");
        ASSERT_GE(b.size(), 1084u);
        ModInfo m = Parse(b);
        ASSERT_GE(b.size(), 1084 + 1024u * m.patterns);
        int notes = 0;
        for (int p = 0; p < m.patterns; ++p) {
            for (int cell = 0; cell < 256; ++cell) {
                size_t at = 1084 + 1024 * p + 4 * cell;
                int period = (b[at] & 0x0F) << 8 | b[at + 1];
                int sample = (b[at] & 0xF0) | b[at + 2] >> 4;
                int effect = b[at + 2] & 0x0F, param = b[at + 3];
                SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(cell / 4) + " channel " +
                             std::to_string(cell % 4));
                if (sample) {
                    ASSERT_LE(sample, 31);
                    EXPECT_GT(m.sampleBytes[sample], 2u) << "note on an empty sample";
                    EXPECT_NE(period, 0) << "sample started without a pitch";
                    ++notes;
                }
                if (period) {
                    EXPECT_GE(period, 108);
                    EXPECT_LE(period, 907);
                }
                switch (effect) {
                    case 0x0: EXPECT_EQ(param, 0) << "arpeggio is not played"; break;
                    case 0x5: case 0x6: case 0xA: break;
                    case 0xC: EXPECT_LE(param, 64); break;
                    case 0xF: EXPECT_NE(param, 0); break;
                    case 0xB: EXPECT_LE(param, 64); break;
                    case 0xD: EXPECT_LT((param >> 4) * 10 + (param & 15), 64); break;
                    default: ADD_FAILURE() << "effect " << effect << " is not played"; break;
                }
            }
        }
        EXPECT_GT(notes, 500);
    }
}

// Each tune through the game's own sequencer and mixer, block by block as the music stream
// takes them, for two passes: the first lasts a minute or more and never falls silent, and
// the second sounds exactly like the first once the last bar's tails have died away.
TEST(SoundData, EveryTuneLoopsWithoutASeamInTheGamePlayer) {
    for (const char* name : kTunes) {
        SCOPED_TRACE(name);
        SliceFrames = 158.0f;
        StepNumerator = 51136.0f;
        AllocateModuleBuffer(1024);
        std::string path = std::string(ZEM_DATA_DIR) + "/mods/" + name + ".mod";
        LoadModule(path.c_str());
        StartModule();
        ASSERT_EQ(PlayMode, 2);
        const size_t staged = StagingFill;  // frames left over from before this tune
        std::vector<int16_t> out, block(4096 * 2);
        uint64_t slices = 0, loopSlices = 0;
        int restarts = 0;
        uint8_t lastPosition = OrderPosition;
        while ((loopSlices == 0 || out.size() < 2 * (staged + 2 * loopSlices * 158)) && slices < 400 * 11025 / 158) {
            MixMusicBlock(block.data(), [&] {
                ++slices;
                if (OrderPosition == 0 && lastPosition != 0) ++restarts;
                lastPosition = OrderPosition;
                // Row 0 of the second pass has been played once the row counter moves on.
                if (restarts == 1 && loopSlices == 0 && OrderPosition == 0 && Row == 1) loopSlices = slices - 1;
            });
            out.insert(out.end(), block.begin(), block.end());
        }
        ASSERT_NE(loopSlices, 0u) << "the song never came back to its start";
        const size_t loop = loopSlices * 158;
        EXPECT_GE(loop / 11025.0, 60.0);
        ASSERT_GE(out.size(), 2 * (staged + 2 * loop));
        // No half second of the first pass near silence, none pinned at full scale.
        for (size_t at = staged; at + 5512 <= staged + loop; at += 5512) {
            double sum = 0;
            for (size_t i = 2 * at; i < 2 * (at + 5512); ++i) sum += static_cast<double>(out[i]) * out[i];
            double rms = std::sqrt(sum / (2 * 5512)) / 32768.0;
            EXPECT_GT(rms, 0.03) << "at " << (at - staged) / 11025.0 << " s";
            EXPECT_LT(rms, 0.6) << "at " << (at - staged) / 11025.0 << " s";
        }
        size_t differing = 0;
        for (size_t f = 4 * 11025; f < loop; ++f)
            for (int side = 0; side < 2; ++side)
                differing += out[2 * (staged + f) + side] != out[2 * (staged + loop + f) + side];
        EXPECT_EQ(differing, 0u);
        FreeModuleBuffer();
    }
}

// ---- the tune compiler

bool Compile(const std::string& text, snd::Module& mod, std::string& error) {
    snd::CompileReport report;
    return snd::CompileTune(text, "test.tune", mod, report, error);
}

TEST(TuneCompiler, NotesLandWithinAFewCentsOfEachOtherOnTheirSample) {
    const std::string text =
        "rowslices 8\n"
        "inst lead kind=tone wave=sine len=0.1 zone=13\n"
        "track t lead C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 B5 C6 C#6 Bb5 F#5 Eb5 A4 D4 G4 C4\n"
        "pattern p 0: t\n"
        "order p\n";
    const int notes[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84, 85, 82, 78, 75, 69, 62, 67, 60};
    snd::Module mod;
    std::string error;
    ASSERT_TRUE(Compile(text, mod, error)) << error;
    const int count = static_cast<int>(sizeof notes / sizeof notes[0]);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const snd::ModCell& a = mod.patterns[0][4 * i];
            const snd::ModCell& b = mod.patterns[0][4 * j];
            ASSERT_NE(a.sample, 0);
            if (a.sample != b.sample) continue;
            // The pitch heard is the whole-byte step a slice, 51136 / period truncated.
            double cents = 1200.0 * std::log2(static_cast<double>(snd::StepForPeriod(b.period)) /
                                              snd::StepForPeriod(a.period));
            EXPECT_NEAR(cents, 100.0 * (notes[j] - notes[i]), 12.0) << "rows " << i << " and " << j;
        }
    }
    // Row 0 carries the speed and tempo for 8 slices a row: 7 x 138240 / 135 = 7 x 1024.
    int speed = 6, tempo = 125;
    for (int ch = 0; ch < 4; ++ch) {
        const snd::ModCell& cell = mod.patterns[0][ch];
        if (cell.effect != 0xF) continue;
        if (cell.param < 32) speed = cell.param;
        else tempo = cell.param;
    }
    EXPECT_EQ(speed * 138240 % tempo, 0);
    EXPECT_EQ(speed * 138240 / tempo, 7 * 1024);
}

TEST(TuneCompiler, AReleaseSlidesDownAndLaterNotesRiseBackToFull) {
    const std::string text =
        "inst lead kind=tone wave=sine len=0.1\n"
        "track t lead C5*2 ^*2 D5 E5!C20\n"
        "pattern p 0: t\n"
        "order p\n";
    snd::Module mod;
    std::string error;
    ASSERT_TRUE(Compile(text, mod, error)) << error;
    const snd::ModPattern& p = mod.patterns[0];
    EXPECT_EQ(p[0].effect, 0xA);  // the first note too: a loop may begin after a release
    EXPECT_EQ(p[0].param, 0x10);
    EXPECT_EQ(p[4 * 2].effect, 0xA);
    EXPECT_EQ(p[4 * 2].param, 0x0C);
    EXPECT_EQ(p[4 * 4].param, 0x10);
    EXPECT_EQ(p[4 * 5].effect, 0xC);  // a written effect is kept
    EXPECT_EQ(p[4 * 5].param, 0x20);
}

// A note that outlasts its one-shot sample is reported, but only up to where the pattern really
// ends: a break cuts the pattern short, so the rows after it are never heard.
TEST(TuneCompiler, AHeldNoteCountsOnlyTheRowsBeforeTheBreakThatEndsItsPattern) {
    const struct {
        const char* track;
        bool warned;
    } cases[] = {
        {"track t pad C5*4 !D00\n", false},
        {"track t pad C5*4 .\n", true},  // the pattern runs on to row 64 in silence
        {"track t pad C5*60 !D00\n", true},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("rowslices 8\ninst pad kind=tone wave=sine len=1.0\n") + c.track +
                                 "pattern p 0: t\norder p\n";
        snd::Module mod;
        snd::CompileReport report;
        std::string error;
        ASSERT_TRUE(snd::CompileTune(text, "test.tune", mod, report, error)) << error;
        bool warned = false;
        for (const std::string& n : report.notes) warned |= n.find("held") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.track;
    }
}

// A looped instrument: its sample ends on a whole-word loop whose wrap is no rougher than the
// wave itself, the note holds at its level long after the attack, and the preview renderer
// plays it exactly as the game's player does.
TEST(TuneCompiler, ALoopedNoteHoldsSeamlesslyAndPlaysTheSameInThePreviewAndTheGame) {
    const std::string text =
        "rowslices 8\n"
        "inst pad kind=tone wave=tri a=0.01 d=0.1 s=0.6 loop=0.3,0.1\n"
        "track t pad C5*40 ^ .*3 G4*20\n"
        "pattern p 0: t\n"
        "order p\n";
    snd::Module mod;
    std::string error;
    ASSERT_TRUE(Compile(text, mod, error)) << error;
    const snd::ModSample& pad = mod.samples[mod.patterns[0][0].sample - 1];
    ASSERT_GT(pad.loopLengthWords, 1);
    EXPECT_GT(pad.loopStartWords, 0);
    EXPECT_EQ(2u * (pad.loopStartWords + pad.loopLengthWords), pad.data.size());
    int steepest = 0;
    for (size_t i = 1; i < pad.data.size(); ++i) steepest = std::max(steepest, std::abs(pad.data[i] - pad.data[i - 1]));
    EXPECT_LE(std::abs(pad.data[2 * pad.loopStartWords] - pad.data.back()), steepest);

    const std::vector<uint8_t> bytes = snd::WriteModule(mod);
    snd::PreviewPlayer preview(bytes);
    std::vector<int16_t> heard;
    SliceFrames = 158.0f;
    StepNumerator = 51136.0f;
    SetMixTarget(nullptr);
    std::memset(ChannelState, 0, sizeof ChannelState);
    LoadModuleBytes(bytes.data(), bytes.size());
    StartModule();
    const int slices = static_cast<int>(6 * snd::kSlicesPerSecond);
    for (int i = 0; i < slices; ++i) {
        SequencerSlice();
        MixSlice();
        preview.Slice(heard);
        for (int k = 0; k < 158; ++k)
            ASSERT_EQ(heard[2 * (158 * i + k)], static_cast<int16_t>(MixLeft[k] * 128)) << "slice " << i;
    }
    StagingFill = 0;
    FreeModuleBuffer();
    // The held C5 (rows 0 to 39, about 4.6 s) is as loud near its end as just after its decay.
    auto rms = [&](double from) {
        const size_t at = static_cast<size_t>(from * 11025);
        double sum = 0;
        for (size_t f = at; f < at + 1102; ++f) sum += static_cast<double>(heard[2 * f]) * heard[2 * f];
        return std::sqrt(sum / 1102);
    };
    EXPECT_GT(rms(0.5), 1000.0);
    EXPECT_NEAR(rms(4.2), rms(0.5), 0.15 * rms(0.5));
}

// A looped note sounds until its channel's next note or release, even through the silent rows of
// the next patterns and around the song's end: left on over a quiet stretch, it is reported.
TEST(TuneCompiler, ALoopedNoteLeftRingingIsReported) {
    const struct {
        const char* tracks;
        bool warned;
    } cases[] = {
        {"track t pad C5*16 | .*15 !D00\ntrack u pad .*16 | .*16\n", true},
        {"track t pad C5*8 ^*8 | .*15 !D00\ntrack u pad .*16 | .*16\n", false},
        {"track t pad C5*16 | .*15 !D00\ntrack u pad D5*8 ^*8 | .*16\n", false},  // after 3.7 s
    };
    for (const auto& c : cases) {
        const std::string text = std::string("rowslices 8\ninst pad kind=tone wave=tri loop=0.2,0.1\n") + c.tracks +
                                 "pattern p 0: t\npattern q 0: u\norder p q q\n";
        snd::Module mod;
        snd::CompileReport report;
        std::string error;
        ASSERT_TRUE(snd::CompileTune(text, "test.tune", mod, report, error)) << error;
        bool warned = false;
        for (const std::string& n : report.notes) warned |= n.find("rings on") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.tracks;
    }
}

// The preview renderer plays whole passes: the song goes back to its start as its last row is
// played, and a pass ends only once that row is over.
TEST(TuneCompiler, ThePreviewRendersWholePassesUpToTheFirstRowAgain) {
    const std::string text =
        "rowslices 8\n"
        "inst a kind=tone wave=sine len=0.3\n"
        "track t a C5 .*14 !D00\n"
        "pattern p 0: t\n"
        "order p\n";
    snd::Module mod;
    std::string error;
    ASSERT_TRUE(Compile(text, mod, error)) << error;
    const std::vector<uint8_t> bytes = snd::WriteModule(mod);
    const size_t pass = 16 * 8 * 158;  // 16 rows of 8 slices
    EXPECT_EQ(snd::RenderLoops(bytes, 1, 15, 0).size(), 2 * pass);
    EXPECT_EQ(snd::RenderLoops(bytes, 1, 15, 5).size(), 2 * (pass + 5 * 158));
    const std::vector<int16_t> two = snd::RenderLoops(bytes, 2, 15, 0);
    ASSERT_EQ(two.size(), 4 * pass);
    // The second pass begins with the note, like the first.
    EXPECT_TRUE(std::equal(two.begin(), two.begin() + 2 * 158, two.begin() + 2 * pass));
    int loudest = 0;
    for (size_t i = 2 * pass; i < 2 * pass + 2 * 158; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(two[i])));
    EXPECT_GT(loudest, 1000);
}

// A tune's gain scales its sample data and leaves the volumes alone: after a release the rising
// slide takes a channel back to full volume, so a lowered volume would not last.
TEST(TuneCompiler, GainScalesTheSamplesNotTheVolumes) {
    const std::string body =
        "inst lead kind=tone wave=saw len=0.2 vol=40\n"
        "track t lead C5*2 ^*2 D5\n"
        "pattern p 0: t\n"
        "order p\n";
    snd::Module full, half;
    std::string error;
    ASSERT_TRUE(Compile(body, full, error)) << error;
    ASSERT_TRUE(Compile("gain 0.5\n" + body, half, error)) << error;
    const snd::ModSample& a = full.samples[0];
    const snd::ModSample& b = half.samples[0];
    ASSERT_EQ(a.data.size(), b.data.size());
    EXPECT_EQ(a.volume, 40);
    EXPECT_EQ(b.volume, 40);
    int peakA = 0, peakB = 0;
    for (size_t i = 0; i < a.data.size(); ++i) {
        peakA = std::max(peakA, std::abs(static_cast<int>(a.data[i])));
        peakB = std::max(peakB, std::abs(static_cast<int>(b.data[i])));
        EXPECT_LE(std::abs(2 * b.data[i] - a.data[i]), 2) << "byte " << i;
    }
    EXPECT_GT(peakA, 100);
    EXPECT_NEAR(peakB, peakA / 2, 1);
}

TEST(TuneCompiler, RejectsWhatThePlayerWouldGetWrong) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"inst a kind=tone\ntrack t a C4*15 | C4*16\npattern p 0: t\norder p\n", "15 rows"},
        {"inst a kind=tone\ntrack t a C4 !E01\npattern p 0: t\norder p\n", "effect E"},
        {"inst a kind=tone vol=65\ntrack t a C4\npattern p 0: t\norder p\n", "vol"},
        {"inst a kind=tone\ntrack t a C4*65\npattern p 0: t\norder p\n", "65 rows"},
        {"inst k kind=kick\ntrack t - C4@k\npattern p 0: t\norder p\n", "takes no note"},
        {"inst a kind=tone\ntrack t a C4\npattern p 0: t\norder q\n", "unknown pattern"},
        {"gain 0\ninst a kind=tone\ntrack t a C4\npattern p 0: t\norder p\n", "gain"},
        {"gain 1.5\ninst a kind=tone\ntrack t a C4\npattern p 0: t\norder p\n", "gain"},
    };
    for (const auto& c : cases) {
        snd::Module mod;
        std::string error;
        EXPECT_FALSE(Compile(c.text, mod, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
