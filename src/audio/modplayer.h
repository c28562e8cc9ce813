// The module player: loader, sequencer and mixer feeding the music stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/datasource.h"

struct SampleRecord {
    uint32_t start;       // byte offset of the first sample byte in ModuleBuffer
    uint32_t length;      // in 16-bit words
    uint8_t finetune;     // step count along PeriodTable
    uint8_t volume;
    uint32_t loopStart;   // in words
    uint32_t loopLength;  // in words
};

struct ChannelRecord {
    uint32_t position;      // byte offset of the next sample byte in ModuleBuffer
    uint32_t loopPosition;
    uint32_t loopLength;    // in bytes
    int32_t remaining;      // bytes still to play; 0: silent
    uint32_t period;        // 0 until the channel receives its first note
    uint8_t volume;
    int8_t volumeSlide;     // added to the volume once per slice while the channel sounds
    uint8_t finetune;
};

struct StagedFrame {
    int32_t left;
    int32_t right;
};

constexpr uint32_t kModuleMargin = 1024;     // zero bytes after the file, read by long samples
constexpr uint32_t kMaxSliceFrames = 1040;
constexpr uint32_t kStagingFrames = 8192;
constexpr int kPeriodCount = 296;

extern uint8_t PlayMode;  // 0 stopped, 2 playing in a loop
extern uint8_t BlockDone;      // blocks flushed to MixTarget since MixMusicBlock began
extern float SliceFrames;      // stream frames mixed per sequencer slice
extern float StepNumerator;    // a channel moves on StepNumerator / period bytes per slice
extern uint8_t* ModuleBuffer;  // the loaded module file, with zero bytes after it
extern uint32_t ModuleBufferSize;  // bytes allocated: the file and the margin after it

// Loaded module and song position.
extern SampleRecord SampleInfo[32];  // by sample number, 1 to 31; entry 0 is unused
extern uint32_t SampleCount;         // 31 or 15
extern uint8_t OrderTable[128];      // the song: pattern number by song position
extern uint8_t SongLength;           // song positions played, from the header
extern uint32_t PatternCount;        // one past the highest pattern the order table names
extern uint32_t PatternData;         // byte offset of pattern 0 in ModuleBuffer
extern uint8_t OrderPosition;        // the song position playing
extern uint32_t CurrentPattern;      // OrderTable[OrderPosition]
extern int32_t Row;                  // the next row of the pattern to play, 0 to 63
extern int32_t Speed;                // the song's speed (effect F, 1 to 31)
extern int32_t Tempo;                // the song's tempo (effect F, 32 to 255)
extern int32_t RowLength;            // a row's length in 1/1024 slices, from speed and tempo
extern int32_t RowClock;             // 1/1024 slices since the last row; a row plays at RowLength
extern uint32_t SongRestarts;  // times the song went back to position 0 since StartModule
extern ChannelRecord ChannelState[4];   // the four channels, left, right, right, left
extern const int32_t PeriodTable[kPeriodCount];  // periods from the lowest note up, one finetune step apart

// Mixer.
extern int32_t MixLeft[kMaxSliceFrames];           // the slice being mixed, left channels summed
extern int32_t MixRight[kMaxSliceFrames];          // the same for the right channels
extern StagedFrame StagingBuffer[kStagingFrames];  // mixed frames waiting for a whole block
extern uint32_t StagingFill;                       // frames waiting in StagingBuffer

// SMOOTH SOUND: the mixer reads each channel's sample between its bytes (a four-byte cubic
// through the byte before, the two around the position and the one after) instead of taking the
// byte the position falls in. Off by default; off, the mix is the classic one byte for byte.
extern bool SmoothSound;
// The smooth reading: the value `part` / `count` of the way from x0 to x1, with xm1 before and
// x2 after, as a sample of -128 to 127.
int32_t SmoothSample(int32_t xm1, int32_t x0, int32_t x1, int32_t x2, uint32_t part, uint32_t count);

void AllocateModuleBuffer(uint32_t bytes);  // start-up: the initial buffer
void FreeModuleBuffer();                    // shut-down
// Reads a module file whole into the buffer. A file that cannot be opened or is no module is
// reported as a data-file error and leaves the buffer as it was: started, the old tune plays again.
void LoadModule(const DataSource& from);
// LoadModule's second half: takes `size` bytes as the module file (size 16 or more).
void LoadModuleBytes(const uint8_t* data, size_t size);
// Why `size` bytes are not a whole module of either kind (15 samples, or 31 with "M.K."), or
// null: the header's song length and volumes in range, the patterns and samples inside the file.
const char* ModuleProblem(const uint8_t* data, size_t size);
void StartModule();
void SequencerSlice();
void FinetunePeriod(int channel, uint8_t finetune);
void MixSlice();
void SetMixTarget(int16_t* target);
// One block of music: sequencer steps and mixed slices until a block of 4096 frames has gone to
// `target` (BlockDone is 1 then). `afterStep`, when given, runs after each sequencer step,
// before its slice is mixed, for tools and tests that follow the song position.
void MixMusicBlock(int16_t* target, const std::function<void()>& afterStep = nullptr);
void RefillMusic();

// Start-up: the music stream playing silence, the player at rest with nothing staged and the
// module buffer allocated (sound effects use volume class 0, the stream class 1). Shut-down
// stops the stream and frees both.
void StartMusic();
void StopMusic();
