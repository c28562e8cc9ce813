// modrender IN.mod OUT.wav [SECONDS]: plays a module through the game's own sequencer and mixer,
// block by block as the music stream asks for them, and writes 16-bit stereo 11025 Hz WAV.
// Without SECONDS it plays exactly one loop: it ends where the song's first row is played again
// (at most 10 minutes).
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"

namespace {

constexpr uint32_t kRate = 11025;
constexpr uint64_t kCapFrames = 10ull * 60 * kRate;

void PutLe(uint8_t* at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WavHeader(uint8_t h[44], uint32_t frames) {
    const uint32_t dataBytes = frames * 4;
    std::memcpy(h, "RIFF", 4);
    PutLe(h + 4, 36 + dataBytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, 1, 2);  // PCM
    PutLe(h + 22, 2, 2);
    PutLe(h + 24, kRate, 4);
    PutLe(h + 28, kRate * 4, 4);
    PutLe(h + 32, 4, 2);
    PutLe(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    PutLe(h + 40, dataBytes, 4);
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

    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "modrender: cannot write %s\n", argv[2]);
        return 1;
    }
    uint8_t header[44];
    WavHeader(header, 0);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;

    // Blocks are written as they are mixed; the sizes in the header follow at the end.
    std::vector<int16_t> block(kMixBlockFrames * 2);
    std::vector<uint8_t> bytes(block.size() * 2);
    uint64_t frames = 0;
    bool restarted = false;
    while (ok && frames < wanted) {
        MixMusicBlock(block.data(), [&] {
            if (!untilLoop || wanted != kCapFrames) return;
            // The song goes back to its start as its last row is played; the loop ends once that
            // row is over, where the first row is played again (and the row counter moves on).
            if (restarted && (Row != 0 || OrderPosition != 0)) wanted = frames + StagingFill;
            restarted = SongRestarts > 0;
        });
        const uint64_t take = std::min<uint64_t>(kMixBlockFrames, wanted - frames);
        for (size_t i = 0; i < take * 2; ++i) PutLe(&bytes[2 * i], static_cast<uint16_t>(block[i]), 2);
        ok = std::fwrite(bytes.data(), 1, take * 4, f) == take * 4;
        frames += take;
    }
    WavHeader(header, static_cast<uint32_t>(frames));
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, f) == sizeof header;
    ok = std::fclose(f) == 0 && ok;
    FreeModuleBuffer();
    if (!ok) {
        std::fprintf(stderr, "modrender: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %.2f s%s\n", argv[2], static_cast<double>(frames) / kRate,
                untilLoop && SongRestarts == 0 ? " (cut at 10 minutes: the song did not loop)" : "");
    return 0;
}
