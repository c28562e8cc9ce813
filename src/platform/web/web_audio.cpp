// Browser backend: the sound of the playing buffers, mixed as the game's clock moves on and kept
// for the page's audio worklet.
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/web/web_host.h"
#include "platform/web/web_internal.h"

namespace plat {
namespace {

constexpr uint32_t kQueueFrames = 16384;  // about 1.5 s; the page takes it every browser frame

bool gOutput = false;
// A ring of stereo frames: gHead is the oldest, gCount how many are queued.
std::vector<int16_t> gRing(size_t(kQueueFrames) * 2);
uint32_t gHead = 0;
uint32_t gCount = 0;
std::vector<int16_t> gTaken;

void Append(const int16_t* frames, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (gCount == kQueueFrames) {  // nobody is taking them: the oldest go
            gHead = (gHead + 1) % kQueueFrames;
            --gCount;
        }
        const uint32_t at = (gHead + gCount) % kQueueFrames;
        gRing[size_t(at) * 2] = frames[i * 2];
        gRing[size_t(at) * 2 + 1] = frames[i * 2 + 1];
        ++gCount;
    }
}

// The buffers play on whether or not the page can be heard yet, as on the other backends.
void Keep(const int16_t* frames, uint32_t count) {
    if (gOutput) Append(frames, count);
}

}  // namespace

namespace web {

void SetSoundOutput(bool on) {
    gOutput = on;
    // Paused or resumed, the page starts from what is mixed next, never from stale sound.
    gHead = 0;
    gCount = 0;
}

uint32_t TakeSound(uint32_t maxFrames) {
    const uint32_t n = maxFrames < gCount ? maxFrames : gCount;
    gTaken.resize(size_t(n) * 2);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = (gHead + i) % kQueueFrames;
        gTaken[size_t(i) * 2] = gRing[size_t(at) * 2];
        gTaken[size_t(i) * 2 + 1] = gRing[size_t(at) * 2 + 1];
    }
    gHead = (gHead + n) % kQueueFrames;
    gCount -= n;
    return n;
}

const int16_t* SoundFrames() { return gTaken.data(); }

}  // namespace web

bool OpenSoundDevice() {
    webbackend::GameClock().SetSoundSink(Keep);
    return true;
}

// Without a device the buffers stand still.
void CloseSoundDevice() {
    webbackend::GameClock().SetSoundSink(nullptr);
    gOutput = false;
    gHead = 0;
    gCount = 0;
}

}  // namespace plat
