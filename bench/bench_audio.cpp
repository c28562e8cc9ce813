// Benchmark of the music refill: seconds of music mixed per second of CPU, with a four-channel
// module whose four channels all sound all the time.
//
//   bench_audio [--write-module=PATH] [benchmark options]
// --write-module writes the module played here, so other players can render the same one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "platform/headless/headless.h"

namespace {

void Put16(std::vector<uint8_t>& m, size_t at, uint32_t v) {
    m[at] = static_cast<uint8_t>(v >> 8);
    m[at + 1] = static_cast<uint8_t>(v);
}

// Four looping samples, a note on every channel every fourth row, four patterns.
std::vector<uint8_t> BenchModule() {
    const int patterns = 4;
    const uint32_t sampleWords = 4000;
    std::vector<uint8_t> m(1084 + patterns * 1024 + 4, 0);
    std::memcpy(m.data(), "bench four channels", 19);
    for (int s = 0; s < 4; ++s) {
        const size_t rec = 20 + 30 * s;
        Put16(m, rec + 22, sampleWords);
        m[rec + 25] = 48;
        Put16(m, rec + 26, 1000);
        Put16(m, rec + 28, sampleWords - 1000);
    }
    m[950] = patterns;  // song length
    m[951] = 127;
    for (int i = 0; i < patterns; ++i) m[952 + i] = static_cast<uint8_t>(i);
    std::memcpy(&m[1080], "M.K.", 4);
    static const int periods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360};
    for (int p = 0; p < patterns; ++p)
        for (int r = 0; r < 64; r += 4)
            for (int c = 0; c < 4; ++c) {
                uint8_t* cell = &m[1084 + p * 1024 + r * 16 + c * 4];
                const int period = periods[(p * 5 + r / 4 * 3 + c * 7) % 16] / (c == 1 ? 2 : 1);
                const int sample = c + 1;
                cell[0] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
                cell[1] = static_cast<uint8_t>(period);
                cell[2] = static_cast<uint8_t>((sample << 4) | (r % 16 == 0 ? 0xA : 0));
                cell[3] = r % 16 == 0 ? 0x01 : 0;
            }
    for (int s = 0; s < 4; ++s)
        for (uint32_t i = 0; i < 2 * sampleWords; ++i)
            m.push_back(static_cast<uint8_t>(((i * (s + 3) * 7) % 200) - 100));
    return m;
}

void BM_RefillMusic(benchmark::State& state) {
    plat::headless::Reset();
    InitSound();
    SetWaveFormat(2, 16, 11025);
    StartMusic();
    const std::vector<uint8_t> module = BenchModule();
    LoadModuleBytes(module.data(), module.size());
    StartModule();
    // Half a turn of the stream per refill; the clock's own mixing is not measured.
    const uint64_t halfTurn = 4096ull * plat::kClockUnitsPerSecond / 11025 + 1;
    int64_t refills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::headless::AdvanceTime(halfTurn);
        const uint8_t before = MusicStream.halfFlag;
        state.ResumeTiming();
        RefillMusic();
        benchmark::DoNotOptimize(StagingBuffer[0]);
        refills += MusicStream.halfFlag != before;
    }
    int sounding = 0;
    for (const ChannelRecord& ch : ChannelState) sounding += ch.remaining > 0;
    if (sounding != 4) state.SkipWithError("not all four channels sound");
    state.counters["music_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(refills) * 4096 / 11025, benchmark::Counter::kIsRate);
    StopMusic();
    ShutdownSound();
}
BENCHMARK(BM_RefillMusic);

// The same mixing without the stream: blocks into memory, as modrender plays them; classic
// (smooth:0) and with SMOOTH SOUND (smooth:1), so the two music_s_per_cpu_s figures give the
// smooth reading's cost per mixed second.
void BM_MixBlocks(benchmark::State& state) {
    SmoothSound = state.range(0) != 0;
    SliceFrames = 158.0f;
    StepNumerator = 51136.0f;
    AllocateModuleBuffer(1024);
    const std::vector<uint8_t> module = BenchModule();
    LoadModuleBytes(module.data(), module.size());
    StartModule();
    std::vector<int16_t> block(2 * 4096);
    for (auto _ : state) {
        MixMusicBlock(block.data());
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["music_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 4096 / 11025, benchmark::Counter::kIsRate);
    SetMixTarget(nullptr);
    FreeModuleBuffer();
    SmoothSound = false;
}
BENCHMARK(BM_MixBlocks)->ArgName("smooth")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--write-module=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            const std::vector<uint8_t> m = BenchModule();
            std::FILE* f = std::fopen(argv[i] + std::strlen(flag), "wb");
            if (!f || std::fwrite(m.data(), 1, m.size(), f) != m.size()) {
                std::fprintf(stderr, "bench_audio: cannot write %s\n", argv[i] + std::strlen(flag));
                return 1;
            }
            std::fclose(f);
            continue;
        }
        rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
