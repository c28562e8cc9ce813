// Sound effect files: the "data" chunk of a WAV file, read as unsigned 8-bit mono.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "shell/app.h"

namespace {

// Longest effect we keep: about 25 minutes. Longer data chunks are cut there.
constexpr uint32_t kMaxEffectFrames = 1u << 24;

// Reads an effect file's "data" chunk into `out`. Returns the problem, or null when it worked.
const char* ReadWaveData(const char* path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return "cannot be opened";
    uint64_t length = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        if (end > 0) length = static_cast<uint64_t>(end);
    }
    // The RIFF header (tag, size, WAVE) is skipped unread; chunks follow.
    uint64_t offset = 12;
    const char* problem = "has no data chunk";
    while (offset + 8 <= length) {
        uint8_t head[8];
        if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8)
            break;
        const uint32_t size = head[4] | (head[5] << 8) | (head[6] << 16) |
                              (static_cast<uint32_t>(head[7]) << 24);
        offset += 8;
        if (std::memcmp(head, "data", 4) != 0) {
            // Skipped by the size field alone: an odd size is not padded to an even one.
            offset += size;
            continue;
        }
        // A chunk that claims more than the file holds gives what is there.
        uint64_t take = size;
        if (take > length - offset) take = length - offset;
        if (take > kMaxEffectFrames) take = kMaxEffectFrames;
        out.resize(static_cast<size_t>(take));
        const size_t got = take ? std::fread(out.data(), 1, out.size(), f) : 0;
        out.resize(got);
        problem = got == 0 ? "has no sound data" : nullptr;
        break;
    }
    std::fclose(f);
    return problem;
}

}  // namespace

void LoadSound(VoiceGroup* group, const char* path, int voiceCount) {
    std::vector<uint8_t> data;
    const char* problem = ReadWaveData(path, data);
    if (problem) {
        // The effect would be missing for the whole game: stop at start-up and say which file.
        DataFileError(path, problem);
        CreateVoiceGroup(group, 0, voiceCount);
        return;
    }
    const uint32_t frames = static_cast<uint32_t>(data.size());
    CreateVoiceGroup(group, frames, voiceCount);

    // Unsigned 8-bit mono widened to signed 16-bit on both sides.
    std::vector<int16_t> stereo(static_cast<size_t>(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t s = static_cast<int16_t>((data[i] - 128) * 256);
        stereo[2 * i] = s;
        stereo[2 * i + 1] = s;
    }
    for (int v = 0; v < group->voiceCount; ++v) {
        LockVoice(group, v);
        size_t from = 0;
        const size_t first = std::min<size_t>(group->lockedBytes1 / 2, stereo.size());
        if (group->lockedPtr1) std::memcpy(group->lockedPtr1, stereo.data(), first * 2);
        from = first;
        const size_t second = std::min<size_t>(group->lockedBytes2 / 2, stereo.size() - from);
        if (group->lockedPtr2) std::memcpy(group->lockedPtr2, stereo.data() + from, second * 2);
        UnlockVoice(group, v);
    }
}

