// Sound effect files: the "data" chunk of a WAV file, read as unsigned 8-bit mono.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/wave_loader.h"

namespace {

// Longest effect we take: about 95 seconds, far beyond any of ours. Each voice holds it again as
// 16-bit stereo, so a longer one would cost many times the file's size.
constexpr uint32_t kMaxEffectFrames = 1u << 20;

// Reads the body of the "data" chunk into `out`. Returns the problem, or null when it worked.
const char* ReadWaveData(DataReader& source, std::vector<uint8_t>& out) {
    const long known = source.Length();
    const uint64_t length = known >= 0 ? static_cast<uint64_t>(known) : UINT64_MAX;
    // The RIFF header: its tag, a size we do not need and the WAVE tag; chunks follow.
    uint8_t riff[12];
    if (source.Read(riff, 1, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "is not a WAV file (no RIFF/WAVE header)";
    uint64_t offset = 12;
    for (;;) {
        uint8_t head[8];
        if (offset + 8 > length || source.Read(head, 1, 8) != 8) return "has no data chunk";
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
            out.resize(take ? source.Read(out.data(), 1, out.size()) : 0);
            return out.empty() ? "has no sound data" : nullptr;
        }
        // Skipped by the size field alone: an odd size is not padded to an even one. The walk
        // ends at the end of the file.
        offset += size;
        if (offset >= length || source.Seek(static_cast<long>(size), SEEK_CUR) != 0)
            return "has no data chunk";
    }
}

}  // namespace

const char* ReadEffectFile(const DataSource& from, std::vector<uint8_t>& data) {
    data.clear();
    DataReader source(from);
    return source.IsOpen() ? ReadWaveData(source, data) : "cannot be opened";
}
