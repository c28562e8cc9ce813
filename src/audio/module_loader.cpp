// Module files: reading a file whole into ModuleBuffer and reading its header.
//
// The header is trusted the way the player always did, but every byte is read through Byte(),
// which answers 0 beyond the buffer, so a short or damaged file plays whatever it holds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/modplayer.h"
#include "platform/dataerror.h"
#include "platform/datasource.h"

uint8_t PlayMode = 0;
uint8_t BlockDone = 0;
uint8_t* ModuleBuffer = nullptr;
uint32_t ModuleBufferSize = 0;

SampleRecord SampleInfo[32];
uint32_t SampleCount = 15;
uint8_t OrderTable[128];
uint8_t SongLength = 0;
uint32_t PatternCount = 1;
uint32_t PatternData = 0;
uint8_t OrderPosition = 0;
uint32_t CurrentPattern = 0;
int32_t Row = 0;
int32_t Speed = 6;
int32_t Tempo = 125;
int32_t RowLength = 7372;
int32_t RowClock = 7372;
uint32_t SongRestarts = 0;
ChannelRecord ChannelState[4];

namespace {

// Larger files are no module of ours; refusing them keeps offsets far from 32-bit overflow.
constexpr long kMaxModuleBytes = 64L << 20;

uint8_t Byte(uint64_t offset) { return offset < ModuleBufferSize ? ModuleBuffer[offset] : 0; }

uint32_t Word(uint64_t offset) { return (Byte(offset) << 8) | Byte(offset + 1); }

void ReplaceBuffer(uint32_t bytes) {
    std::free(ModuleBuffer);
    ModuleBuffer = static_cast<uint8_t*>(std::calloc(bytes, 1));
    ModuleBufferSize = ModuleBuffer ? bytes : 0;
}

}  // namespace

void AllocateModuleBuffer(uint32_t bytes) { ReplaceBuffer(bytes); }

void FreeModuleBuffer() {
    std::free(ModuleBuffer);
    ModuleBuffer = nullptr;
    ModuleBufferSize = 0;
}

void LoadModuleBytes(const uint8_t* data, size_t size) {
    BlockDone = 0;
    PlayMode = 0;
    if (size < 16 || size > static_cast<size_t>(kMaxModuleBytes)) return;
    ReplaceBuffer(static_cast<uint32_t>(size) + kModuleMargin);
    if (ModuleBuffer) std::memcpy(ModuleBuffer, data, size);
}

void LoadModule(const DataSource& from) {
    BlockDone = 0;
    PlayMode = 0;
    DataReader source(from);
    const long length = source.Length();
    const char* problem = !source.IsOpen()            ? "cannot be opened"
                          : length < 16               ? "is not a module (too short)"
                          : length > kMaxModuleBytes  ? "is not a module (too large)"
                                                      : nullptr;
    if (problem != nullptr) {
        DataFileError(source.Name(), problem);
        return;
    }
    std::vector<uint8_t> file(static_cast<size_t>(length));
    // A short read leaves zeros, which play as silence.
    source.Read(file.data(), 1, file.size());
    LoadModuleBytes(file.data(), file.size());
}

const char* ModuleProblem(const uint8_t* data, size_t size) {
    if (size < 600) return "is not a module (too short for its header)";
    if (size > static_cast<size_t>(kMaxModuleBytes)) return "is not a module (too large)";
    auto byte = [&](size_t at) -> uint32_t { return at < size ? data[at] : 0; };
    auto word = [&](size_t at) { return (byte(at) << 8) | byte(at + 1); };
    const bool marked = size >= 1084 && std::memcmp(data + 1080, "M.K.", 4) == 0;
    const uint32_t samples = marked ? 31 : 15;
    const uint32_t orders = 20 + 30 * samples;
    const uint32_t songLength = byte(orders);
    if (songLength == 0 || songLength > 128) return "is not a module (its song length is out of range)";
    uint64_t sampleBytes = 0;
    for (uint32_t s = 0; s < samples; ++s) {
        if (byte(20 + 30 * s + 25) > 64) return "is not a module (a sample's volume is over 64)";
        sampleBytes += 2ull * word(20 + 30 * s + 22);
    }
    uint32_t highest = 0;
    for (uint32_t i = 0; i < 128; ++i) highest = std::max(highest, byte(orders + 2 + i));
    const uint64_t patternsEnd = 150 + 30 * samples + (marked ? 4 : 0) + 1024ull * (highest + 1);
    if (patternsEnd > size) return "is not a module (its patterns run past the end of the file)";
    if (patternsEnd + 4 + sampleBytes > size) return "ends inside its sample data";
    return nullptr;
}

static void ParseModule();

void StartModule() {
    ParseModule();
    BlockDone = 0;
    PlayMode = 2;
}

static void ParseModule() {
    const bool marked = Byte(1080) == 'M' && Byte(1081) == '.' && Byte(1082) == 'K' && Byte(1083) == '.';
    SampleCount = marked ? 31 : 15;
    for (uint32_t s = 1; s <= SampleCount; ++s) {
        const uint32_t record = 20 + 30 * (s - 1);
        SampleRecord& info = SampleInfo[s];
        info.length = Word(record + 22);
        info.finetune = Byte(record + 24);
        info.volume = Byte(record + 25);
        info.loopStart = Word(record + 26);
        info.loopLength = Word(record + 28);
    }
    const uint32_t orders = 20 + 30 * SampleCount;
    SongLength = Byte(orders);
    uint32_t highest = 0;
    for (uint32_t i = 0; i < 128; ++i) {
        OrderTable[i] = Byte(orders + 2 + i);
        if (OrderTable[i] > highest) highest = OrderTable[i];
    }
    PatternCount = highest + 1;
    PatternData = 150 + 30 * SampleCount + (marked ? 4 : 0);

    // Samples follow the patterns after a 4-byte gap, each 2 x length bytes after the one before.
    uint32_t start = PatternData + 1024 * PatternCount + 4;
    for (uint32_t s = 1; s <= SampleCount; ++s) {
        SampleInfo[s].start = start;
        start += 2 * SampleInfo[s].length;
    }

    RowLength = 7372;
    RowClock = 7372;  // the first sequencer step plays row 0 at once
    Row = 0;
    OrderPosition = 0;
    Tempo = 125;
    Speed = 6;
    CurrentPattern = OrderTable[0];
    SongRestarts = 0;

    // The rest of each channel is left from the old tune; its first notes set it again.
    for (ChannelRecord& ch : ChannelState) {
        ch.remaining = 0;
        ch.volumeSlide = 0;
    }
}
