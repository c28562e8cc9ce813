// modrender IN.mod OUT.wav [SECONDS]: plays a module through the game's own sequencer and mixer,
// block by block as the music stream asks for them, and writes 16-bit stereo 11025 Hz WAV.
// Without SECONDS it stops once the song has gone back to its first position (at most 10 minutes).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"

namespace {

constexpr uint32_t kRate = 11025;
constexpr uint64_t kCapFrames = 10ull * 60 * kRate;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteWav(const char* path, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 2, 2);
    PutLe(out, kRate, 4);
    PutLe(out, kRate * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: modrender IN.mod OUT.wav [SECONDS]\n");
        return 2;
    }
    uint64_t wanted = kCapFrames;
    const bool untilLoop = argc == 3;
    if (!untilLoop) {
        char* end = nullptr;
        const double seconds = std::strtod(argv[3], &end);
        if (!end || *end != '\0' || !(seconds > 0) || seconds > 24 * 3600) {
            std::fprintf(stderr, "modrender: SECONDS must be a positive number\n");
            return 2;
        }
        wanted = static_cast<uint64_t>(seconds * kRate);
    }

    // The player's state after the game's start-up.
    PlayMode = 0;
    BlockDone = 0;
    SliceFrames = 158.0f;
    StepNumerator = 51136.0f;
    AllocateModuleBuffer(1024);
    LoadModule(argv[1]);
    if (ModuleBufferSize <= 1024) {
        std::fprintf(stderr, "modrender: %s: no module read\n", argv[1]);
        return 1;
    }
    StartModule();

    std::vector<int16_t> out;
    std::vector<int16_t> block(kMixBlockFrames * 2);
    while (out.size() / 2 < wanted) {
        SetMixTarget(block.data());
        BlockDone = 0;
        while (BlockDone == 0) {
            SequencerSlice();
            MixSlice();
        }
        out.insert(out.end(), block.begin(), block.end());
        if (untilLoop && SongRestarts > 0) break;
    }
    if (out.size() / 2 > wanted) out.resize(wanted * 2);
    FreeModuleBuffer();
    if (!WriteWav(argv[2], out)) {
        std::fprintf(stderr, "modrender: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %.2f s%s\n", argv[2], static_cast<double>(out.size() / 2) / kRate,
                untilLoop && SongRestarts == 0 ? " (cut at 10 minutes: the song did not loop)" : "");
    return 0;
}
