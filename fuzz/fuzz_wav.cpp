// Fuzz target: any bytes as a sound effect file, loaded into a voice group and played.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/sound.h"
#include "platform/platform.h"
#include "shell/app.h"

namespace {
void IgnoreDataError(const char*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps runs started side by side from writing to the same file.
    static const std::string path = "/tmp/fuzz_wav_" + std::to_string(getpid()) + ".wav";
    // Runs once, on the first input only.
    static const bool ready = [] {
        DataErrorHandler = IgnoreDataError;
        InitSound();
        // Two 16-bit channels at 11025, so LoadSound's widened stereo copy fills each voice's
        // buffer exactly.
        SetWaveFormat(2, 16, 11025);
        VolumeClass = 0;
        return true;
    }();
    (void)ready;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Reused for every input; each DestroyVoiceGroup empties it, and the registry keeps this one
    // pointer only once.
    static VoiceGroup group;
    LoadSound(&group, path.c_str(), 2);
    // With two voices these calls reach voice 0 then voice 1; only the second passes flag bit 0.
    PlaySound(&group, 0);
    PlaySound(&group, 1);
    int16_t out[2 * 256];
    plat::MixPlayingBuffers(out, 256);
    DestroyVoiceGroup(&group);
    std::remove(path.c_str());
    return 0;
}
