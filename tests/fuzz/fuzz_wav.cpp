// Fuzz target: any bytes as a sound effect file, loaded into a voice group and played.
#include <cstdint>

#include "audio/sound.h"
#include "platform/dataerror.h"
#include "platform/platform.h"
#include "platform/datasource.h"

namespace {
void IgnoreDataError(const char*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        DataErrorHandler = IgnoreDataError;
        InitSound();
        SetWaveFormat(2, 16, 11025);
        VolumeClass = 0;
        return true;
    }();
    (void)ready;
    if (size > 0xFFFFFFFFu) return 0;
    // Read from memory through the same reader that opens the game's files.
    static VoiceGroup group;
    LoadSound(&group, DataSource(data, size), 2);
    PlaySound(&group, 0);
    PlaySound(&group, 1);
    int16_t out[2 * 256];
    plat::MixPlayingBuffers(out, 256);
    DestroyVoiceGroup(&group);
    return 0;
}
