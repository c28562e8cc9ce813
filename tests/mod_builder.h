// Builds small module files in memory for the player tests, and resets the player between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"

struct ModSample {
    uint16_t lengthWords = 0;
    uint8_t finetune = 0;
    uint8_t volume = 64;
    uint16_t loopStartWords = 0;
    uint16_t loopLengthWords = 0;
    std::vector<int8_t> data;  // written after the patterns, padded or cut to 2 x length
};

struct ModBuilder {
    bool marked = true;  // "M.K." and 31 sample records, else 15
    uint8_t songLength = 1;
    std::vector<uint8_t> orders = {0};
    int patterns = 1;  // pattern blocks written (normally the largest order + 1)
    ModSample samples[32];
    std::vector<uint8_t> patternBytes;

    uint8_t* CellAt(int pattern, int row, int channel) {
        const size_t need = static_cast<size_t>(patterns) * 1024;
        if (patternBytes.size() < need) patternBytes.resize(need, 0);
        return &patternBytes[static_cast<size_t>(pattern) * 1024 + row * 16 + channel * 4];
    }
    void Cell(int pattern, int row, int channel, int period, int sample, int effect, int param) {
        uint8_t* c = CellAt(pattern, row, channel);
        c[0] = static_cast<uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
        c[1] = static_cast<uint8_t>(period & 0xFF);
        c[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F));
        c[3] = static_cast<uint8_t>(param);
    }
    int SampleCount() const { return marked ? 31 : 15; }
    size_t PatternStart() const { return marked ? 1084 : 600; }

    std::vector<uint8_t> Build() {
        CellAt(patterns - 1, 0, 0);  // make sure every pattern block exists
        std::vector<uint8_t> out(20, 'T');
        const int n = SampleCount();
        for (int s = 1; s <= n; ++s) {
            uint8_t rec[30] = {};
            const ModSample& m = samples[s];
            rec[22] = m.lengthWords >> 8;
            rec[23] = m.lengthWords & 0xFF;
            rec[24] = m.finetune;
            rec[25] = m.volume;
            rec[26] = m.loopStartWords >> 8;
            rec[27] = m.loopStartWords & 0xFF;
            rec[28] = m.loopLengthWords >> 8;
            rec[29] = m.loopLengthWords & 0xFF;
            out.insert(out.end(), rec, rec + 30);
        }
        out.push_back(songLength);
        out.push_back(127);
        for (int i = 0; i < 128; ++i) out.push_back(i < static_cast<int>(orders.size()) ? orders[i] : 0);
        if (marked) out.insert(out.end(), {'M', '.', 'K', '.'});
        out.insert(out.end(), patternBytes.begin(), patternBytes.end());
        out.insert(out.end(), 4, 0);
        for (int s = 1; s <= n; ++s) {
            std::vector<int8_t> d = samples[s].data;
            d.resize(2u * samples[s].lengthWords, 0);
            out.insert(out.end(), d.begin(), d.end());
        }
        return out;
    }
};

// The player as the game's start-up leaves it, with nothing loaded and an empty staging buffer.
class ModPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayMode = 0;
        BlockDone = 0;
        SliceFrames = 158.0f;
        StepNumerator = 51136.0f;
        StagingFill = 0;
        MixTarget = nullptr;
        std::memset(ChannelState, 0, sizeof(ChannelState));
        std::memset(SampleInfo, 0, sizeof(SampleInfo));
        AllocateModuleBuffer(1024);
    }
    void TearDown() override {
        FreeModuleBuffer();
        MixTarget = nullptr;
    }
    static void Start(ModBuilder& b) {
        const std::vector<uint8_t> bytes = b.Build();
        LoadModuleBytes(bytes.data(), bytes.size());
        StartModule();
    }
    // One sequencer step and one mixed slice, as the refill loop runs them.
    static void Step() {
        SequencerSlice();
        MixSlice();
    }
    // Steps until the sequencer has played one row.
    static void PlayNextRow() {
        for (int guard = 0; guard < 1000; ++guard) {
            const bool due = RowClock >= RowLength;
            Step();
            if (due) return;
        }
        FAIL() << "no row played";
    }
};
