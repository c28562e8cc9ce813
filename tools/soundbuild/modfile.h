// Four-channel "M.K." module files: the writer, and a preview player that follows the game's
// playback rules (158-frame slices, whole-byte steps, hard left/right channels) so tunes can be
// measured and heard while they are written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr double kOutputRate = 11025.0;
constexpr int kSliceFrames = 158;
constexpr double kStepNumerator = 51136.0;
constexpr double kSlicesPerSecond = kOutputRate / kSliceFrames;

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    uint8_t volume = 64;
    uint16_t loopStartWords = 0;
    uint16_t loopLengthWords = 1;  // 1 word: no loop
};

struct ModCell {
    uint16_t period = 0;
    uint8_t sample = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

using ModPattern = std::array<ModCell, 64 * 4>;  // row-major, channel 0 first

struct Module {
    std::string title;
    std::array<ModSample, 31> samples;
    std::vector<ModPattern> patterns;
    std::vector<uint8_t> order;  // 1..128 entries
};

std::vector<uint8_t> WriteModule(const Module& m);

// Bytes per slice that the player advances at a period.
inline int StepForPeriod(int period) { return static_cast<int>(kStepNumerator / period); }

// Plays module bytes the way the game does.
class PreviewPlayer {
public:
    explicit PreviewPlayer(const std::vector<uint8_t>& file);
    // Mixes one slice (sequencer step first) and appends 158 stereo frames.
    void Slice(std::vector<int16_t>& out);
    // Number of times the song has gone back to its first position.
    int Restarts() const { return restarts_; }
    uint32_t RowsPlayed() const { return rowsPlayed_; }
    uint32_t RowLength() const { return rowLength_; }
    // Channels whose bit is clear are played but not heard (for measuring one part alone).
    void SetAudibleChannels(unsigned mask) { audible_ = mask; }

private:
    struct Sample {
        uint32_t start = 0, length = 0, loopStart = 0, loopLength = 0;
        uint8_t finetune = 0, volume = 0;
    };
    struct Channel {
        uint32_t position = 0, loopPosition = 0, loopLength = 0;
        int32_t remaining = 0;
        uint32_t period = 0;
        int32_t volume = 0;
        int32_t slide = 0;
    };
    void PlayRow();
    void Advance();
    uint8_t Byte(size_t at) const { return at < buf_.size() ? buf_[at] : 0; }

    std::vector<uint8_t> buf_;
    std::array<Sample, 32> samples_{};
    std::array<Channel, 4> ch_{};
    uint8_t order_[128] = {};
    uint8_t songLength_ = 0;
    uint32_t patternData_ = 0, patternCount_ = 0;
    uint8_t orderPos_ = 0;
    uint32_t pattern_ = 0;
    int32_t row_ = 0, speed_ = 6, tempo_ = 125;
    uint32_t rowLength_ = 7372, rowClock_ = 7372;
    int restarts_ = 0;
    uint32_t rowsPlayed_ = 0;
    unsigned audible_ = 15;
};

// Seconds of output until the song first returns to its start, by the game's row timing.
double FirstLoopSeconds(const std::vector<uint8_t>& file, int maxSlices = 400000);

// Stereo frames of `loops` whole passes of the song (each ends where its first row plays again)
// and `tailSlices` slices after them, the channels outside `mask` kept silent.
std::vector<int16_t> RenderLoops(const std::vector<uint8_t>& file, int loops, unsigned mask, int tailSlices);

}  // namespace snd
