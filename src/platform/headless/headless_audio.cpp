// Headless sound: the playing buffers move on with the virtual clock, and what they produce can
// be captured for tests and tools.
#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kAudioRate = 11025;

bool Capturing = false;
std::vector<int16_t> Captured;

void PutLe16(std::FILE* f, uint32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void PutLe32(std::FILE* f, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

}  // namespace

namespace plat {

// The virtual clock always has a device: buffers play whenever time moves on.
bool OpenSoundDevice() { return true; }

void CloseSoundDevice() {}

namespace headless {

void StartAudioCapture() {
    Captured.clear();
    Capturing = true;
}

void StopAudioCapture() { Capturing = false; }

const std::vector<int16_t>& CapturedAudio() { return Captured; }

bool SaveCapturedWav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(Captured.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    PutLe32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe32(f, 16);
    PutLe16(f, 1);  // PCM
    PutLe16(f, 2);
    PutLe32(f, kAudioRate);
    PutLe32(f, kAudioRate * 4);
    PutLe16(f, 4);
    PutLe16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutLe32(f, dataBytes);
    for (int16_t s : Captured) PutLe16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

namespace detail {

void CaptureSound(const int16_t* frames, uint32_t count) {
    if (Capturing) Captured.insert(Captured.end(), frames, frames + 2 * size_t(count));
}

void AudioReset() {
    Capturing = false;
    Captured.clear();
    Captured.shrink_to_fit();
}

}  // namespace detail
}  // namespace headless
}  // namespace plat
