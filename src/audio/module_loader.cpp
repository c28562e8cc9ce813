// Module files: reading a file whole into ModuleBuffer and reading its header.
//
// The header is trusted the way the player always did, but every byte is read through Byte(),
// which answers 0 beyond the buffer, so a short or damaged file plays whatever it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/modplayer.h"
#include "platform/platform.h"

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

void LoadModule(const char* path) {
    BlockDone = 0;
    PlayMode = 0;
    const long length = plat::FileLength(path);
    if (length < 16 || length > kMaxModuleBytes) {
        // The caller starts the module that is still in the buffer: the old tune plays again.
        std::fprintf(stderr, "Zem's Loot: %s: %s; the previous tune plays on\n", path,
                     length < 0 ? "cannot be opened" : "not a module");
        return;
    }
    std::vector<uint8_t> file(static_cast<size_t>(length));
    if (std::FILE* f = std::fopen(path, "rb")) {
        // A short read leaves zeros, which play as silence.
        const size_t got = std::fread(file.data(), 1, file.size(), f);
        (void)got;
        std::fclose(f);
    }
    LoadModuleBytes(file.data(), file.size());
}

void StartModule() {
    ParseModule();
    BlockDone = 0;
    PlayMode = 2;
}

void ParseModule() {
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
