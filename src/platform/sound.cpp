// Sound buffers shared by every backend, and the mixing of every playing buffer into one stream.
//
// The backend's audio clock (SDL's callback thread, or the headless virtual clock) calls
// MixPlayingBuffers; the game calls everything else from the frame loop. One mutex guards the
// play state (playing, looping, position, gain) and the list of buffers. The sample bytes are not
// guarded: the game only writes a region the mixer is not reading (the idle half of the music
// stream, or an effect before it plays), exactly as with a hardware sound buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct SoundBuffer {
    std::vector<uint8_t> bytes;
    uint32_t frameBytes = 4;  // 1, 2 or 4: 8-bit or 16-bit, mono or stereo
    bool sixteenBit = true;
    bool stereo = true;
    uint32_t frames = 0;
    uint32_t position = 0;    // in frames
    bool playing = false;
    bool looping = false;
    int32_t gain = 65536;     // linear gain, 16.16 fixed point
};

namespace {

// Both never destroyed, so no exit handler can free them under a mixing audio thread.
std::mutex& Guard() {
    static auto* m = new std::mutex;
    return *m;
}

// Playing order does not matter to the sum, but a list keeps creation order for inspection.
std::vector<SoundBuffer*>& Buffers() {
    static auto* list = new std::vector<SoundBuffer*>;
    return *list;
}

int32_t GainFromHundredths(int32_t hundredthsOfDb) {
    // The device's range: silence at -100 dB, unity at 0.
    hundredthsOfDb = std::clamp(hundredthsOfDb, -10000, 0);
    if (hundredthsOfDb == 0) return 65536;
    return static_cast<int32_t>(std::lround(std::pow(10.0, hundredthsOfDb / 2000.0) * 65536.0));
}

void ReadFrame(const SoundBuffer& b, uint32_t frame, int32_t* left, int32_t* right) {
    const uint8_t* p = b.bytes.data() + static_cast<size_t>(frame) * b.frameBytes;
    if (b.sixteenBit) {
        *left = static_cast<int16_t>(p[0] | (p[1] << 8));
        *right = b.stereo ? static_cast<int16_t>(p[2] | (p[3] << 8)) : *left;
    } else {
        *left = (p[0] - 128) * 256;
        *right = b.stereo ? (p[1] - 128) * 256 : *left;
    }
}

}  // namespace

SoundBuffer* CreateSoundBuffer(uint32_t bytes, const WaveFormat& format) {
    const bool sixteen = format.bitsPerSample == 16;
    const bool stereo = format.channels == 2;
    if ((format.bitsPerSample != 8 && !sixteen) || (format.channels != 1 && !stereo)) return nullptr;
    const uint32_t frameBytes = (sixteen ? 2u : 1u) * (stereo ? 2u : 1u);
    if (bytes < frameBytes) return nullptr;
    auto* b = new SoundBuffer;
    b->frameBytes = frameBytes;
    b->sixteenBit = sixteen;
    b->stereo = stereo;
    b->frames = bytes / frameBytes;
    b->bytes.assign(bytes, 0);
    std::lock_guard<std::mutex> lock(Guard());
    Buffers().push_back(b);
    return b;
}

void ReleaseSoundBuffer(SoundBuffer* b) {
    if (!b) return;
    {
        std::lock_guard<std::mutex> lock(Guard());
        auto& list = Buffers();
        list.erase(std::remove(list.begin(), list.end(), b), list.end());
    }
    delete b;
}

void PlaySoundBuffer(SoundBuffer* b, bool looping) {
    if (!b) return;
    std::lock_guard<std::mutex> lock(Guard());
    b->playing = true;
    b->looping = looping;
}

void StopSoundBuffer(SoundBuffer* b) {
    if (!b) return;
    std::lock_guard<std::mutex> lock(Guard());
    b->playing = false;
}

void SetSoundVolume(SoundBuffer* b, int32_t hundredthsOfDb) {
    if (!b) return;
    const int32_t gain = GainFromHundredths(hundredthsOfDb);
    std::lock_guard<std::mutex> lock(Guard());
    b->gain = gain;
}

uint32_t GetPlayPosition(SoundBuffer* b) {
    if (!b) return 0;
    std::lock_guard<std::mutex> lock(Guard());
    return b->position * b->frameBytes;
}

bool LockSoundBuffer(SoundBuffer* b, uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1,
                     void** p2, uint32_t* n2) {
    *p1 = nullptr;
    *n1 = 0;
    if (p2) *p2 = nullptr;
    if (n2) *n2 = 0;
    if (!b) return false;
    const uint32_t size = static_cast<uint32_t>(b->bytes.size());
    if (offset >= size || bytes > size || bytes == 0) return false;
    const uint32_t first = std::min(bytes, size - offset);
    *p1 = b->bytes.data() + offset;
    *n1 = first;
    if (first < bytes) {
        // The region runs past the end and goes on from the start of the buffer.
        if (!p2 || !n2) return false;
        *p2 = b->bytes.data();
        *n2 = bytes - first;
    }
    return true;
}

void UnlockSoundBuffer(SoundBuffer*, void*, uint32_t, void*, uint32_t) {
    // The bytes were written in place; there is nothing to hand back.
}

void MixPlayingBuffers(int16_t* out, uint32_t frames) {
    // Fixed-size pieces: no allocation on the audio thread.
    constexpr uint32_t kPiece = 512;
    int32_t sum[kPiece * 2];
    while (frames > 0) {
        const uint32_t n = std::min(frames, kPiece);
        std::fill(sum, sum + n * 2, 0);
        {
            std::lock_guard<std::mutex> lock(Guard());
            for (SoundBuffer* b : Buffers()) {
                if (!b->playing) continue;
                for (uint32_t k = 0; k < n; ++k) {
                    int32_t left, right;
                    ReadFrame(*b, b->position, &left, &right);
                    sum[2 * k] += static_cast<int32_t>((static_cast<int64_t>(left) * b->gain) >> 16);
                    sum[2 * k + 1] +=
                        static_cast<int32_t>((static_cast<int64_t>(right) * b->gain) >> 16);
                    if (++b->position >= b->frames) {
                        b->position = 0;
                        if (!b->looping) {
                            // A one-shot buffer stops at its end, ready to play again from the start.
                            b->playing = false;
                            break;
                        }
                    }
                }
            }
        }
        for (uint32_t i = 0; i < n * 2; ++i) {
            out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
        }
        out += n * 2;
        frames -= n;
    }
}

}  // namespace plat
