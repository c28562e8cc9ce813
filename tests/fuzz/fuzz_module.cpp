// Fuzz target: any bytes as a module file, checked as start-up checks it, then parsed and
// played for a few thousand slices whatever the check says (read byte by byte, then smoothly),
// since the player must stay inside its buffer either way. The player's state carries over from one input to the next, as it
// does from tune to tune.
#include <cstddef>
#include <cstdint>

#include "audio/modplayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int16_t block[2 * 4096];
    static const bool ready = [] {
        SliceFrames = 158.0f;
        StepNumerator = 51136.0f;
        AllocateModuleBuffer(1024);
        SetMixTarget(block);
        return true;
    }();
    (void)ready;
    (void)ModuleProblem(data, size);
    // A few slices of the old tune after the new file is read, as a frame might mix them.
    LoadModuleBytes(data, size);
    for (int i = 0; i < 30; ++i) MixSlice();
    StartModule();
    // The classic reading, then SMOOTH SOUND's, which also reads the bytes around a position.
    for (int i = 0; i < 2000; ++i) {
        SmoothSound = i >= 1000;
        SequencerSlice();
        MixSlice();
    }
    SmoothSound = false;
    return 0;
}
