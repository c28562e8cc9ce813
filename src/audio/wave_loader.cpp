// Sound effect files: the "data" chunk of a WAV file, read as unsigned 8-bit mono.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "platform/dataerror.h"
#include "platform/datasource.h"

namespace {

// Longest effect we take: about 95 seconds, far beyond any of ours. Each voice holds it again as
// 16-bit stereo, so a longer one would cost many times the file's size.
constexpr uint32_t kMaxEffectFrames = 1u << 20;

// Reads the body of the "data" chunk into `out`. Returns the problem, or null when it worked.
const char* ReadWaveData(DataSource* source, std::vector<uint8_t>& out) {
    const long known = SourceLength(source);
    const uint64_t length = known >= 0 ? static_cast<uint64_t>(known) : UINT64_MAX;
    // The RIFF header: its tag, a size we do not need and the WAVE tag; chunks follow.
    uint8_t riff[12];
    if (ReadSource(riff, 1, 12, source) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "is not a WAV file (no RIFF/WAVE header)";
    uint64_t offset = 12;
    for (;;) {
        uint8_t head[8];
        if (offset + 8 > length || ReadSource(head, 1, 8, source) != 8) return "has no data chunk";
        offset += 8;
        const uint32_t size = head[4] | (head[5] << 8) | (head[6] << 16) |
                              (static_cast<uint32_t>(head[7]) << 24);
        if (std::memcmp(head, "data", 4) == 0) {
            // A chunk that claims more than the file holds gives what is there: never more is
            // reserved than the file holds.
            uint64_t take = size;
            if (length != UINT64_MAX) take = std::min(take, length - offset);
            if (take > kMaxEffectFrames) return "holds more than 95 seconds of sound";
            out.resize(static_cast<size_t>(take));
            out.resize(take ? ReadSource(out.data(), 1, out.size(), source) : 0);
            return out.empty() ? "has no sound data" : nullptr;
        }
        // Skipped by the size field alone: an odd size is not padded to an even one. The walk
        // ends at the end of the file.
        offset += size;
        if (offset >= length || SeekSource(source, static_cast<long>(size), SEEK_CUR) != 0)
            return "has no data chunk";
    }
}

}  // namespace

const char* ReadEffectFile(const char* path, std::vector<uint8_t>& data) {
    data.clear();
    DataSource* source = OpenSource(path, "rb");
    const char* problem = source ? ReadWaveData(source, data) : "cannot be opened";
    if (source) CloseSource(source);
    return problem;
}

void LoadSound(VoiceGroup* group, const char* path, int voiceCount) {
    std::vector<uint8_t> data;
    const char* problem = ReadEffectFile(path, data);
    if (problem) {
        // The effect would be missing for the whole game: stop at start-up and say which file.
        DataFileError(SourceName(path), problem);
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

