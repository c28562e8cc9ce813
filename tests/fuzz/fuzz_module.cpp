// Fuzz target: any bytes as a module file, checked as start-up checks it, then parsed and
// played for a short while whatever the check says, since the player must stay inside its buffer
// either way. The player's state carries over from one input to the next, as it does from tune to
// tune. An input plays at most 48 slices (8 rows at the usual speed), half read byte by byte and
// half smoothly, so that the fuzzer tries many tunes a second; a later row is reached by an input
// whose order starts there.
#include <cstddef>
#include <cstdint>

#include "audio/modplayer.h"

namespace {

constexpr int kOldTuneSlices = 4;
constexpr int kMostSlices = 48;

}  // namespace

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
    for (int i = 0; i < kOldTuneSlices; ++i) MixSlice();
    StartModule();
    // The classic reading, then SMOOTH SOUND's, which also reads the bytes around a position.
    for (int i = 0; i < kMostSlices; ++i) {
        SmoothSound = i >= kMostSlices / 2;
        SequencerSlice();
        MixSlice();
    }
    return 0;
}
