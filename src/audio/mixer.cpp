// The mixer: four channels into 158-frame slices, collected and handed to the music stream in
// blocks of 4096 frames.
#include <cstring>

#include "audio/modplayer.h"
#include "audio/sound.h"

float SliceFrames = 158.0f;
float StepNumerator = 51136.0f;
int32_t MixLeft[kMaxSliceFrames];
int32_t MixRight[kMaxSliceFrames];
StagedFrame StagingBuffer[kStagingFrames];
uint32_t StagingFill = 0;
bool SmoothSound = false;

int32_t SmoothSample(int32_t xm1, int32_t x0, int32_t x1, int32_t x2, uint32_t part, uint32_t count) {
    // Catmull-Rom in whole numbers, so every build mixes the same samples: with t = part / count,
    // y = x0 + t (d + t (b + t a)) / 2, all times 2 count^3.
    const int64_t c = count, p = part;
    const int64_t a = 3 * (x0 - x1) + x2 - xm1;
    const int64_t b = 2 * xm1 - 5 * x0 + 4 * x1 - x2;
    const int64_t d = x1 - xm1;
    const int64_t num = 2 * c * c * c * x0 + p * (c * c * d + p * (c * b + p * a));
    const int64_t y = num / (2 * c * c * c);
    // The curve may overshoot between bytes; kept to a byte's range, two channels on a side still
    // fit the 16-bit output as the classic mix does.
    return static_cast<int32_t>(y < -128 ? -128 : y > 127 ? 127 : y);
}

namespace {

// Bytes of the buffer from `position` on, at most `wanted`: a sample or loop that a header
// claims runs past the buffer is cut at its end.
int32_t WithinBuffer(uint32_t position, uint32_t wanted) {
    if (position >= ModuleBufferSize) return 0;
    const uint32_t room = ModuleBufferSize - position;
    const uint32_t n = wanted < room ? wanted : room;
    return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(n);
}

uint32_t SliceCount() {
    const int32_t count = static_cast<int32_t>(SliceFrames);
    if (count < 1) return 1;
    return count > static_cast<int32_t>(kMaxSliceFrames) ? kMaxSliceFrames : static_cast<uint32_t>(count);
}

// A byte of this pass of the sample, `i` bytes from `base` (of `passBytes`), for the smooth
// reading: the byte before the pass as it lies (a slice goes on where the last one stopped, and a
// loop's start follows on from what lies before it), past its end the loop's start again, or
// silence for a sample without a loop.
int32_t Around(const int8_t* buffer, uint32_t base, uint32_t passBytes, const ChannelRecord& ch, int64_t i) {
    if (i < 0) return base > 0 ? buffer[base - 1] : buffer[base];
    if (i < static_cast<int64_t>(passBytes)) return buffer[base + i];
    if (ch.loopLength <= 2) return 0;
    const int32_t loop = WithinBuffer(ch.loopPosition, ch.loopLength);
    if (loop <= 0) return 0;
    return buffer[ch.loopPosition + (i - passBytes) % loop];
}

// Mixes one channel into acc; returns false when the sample ended inside the slice with no loop
// to go on with. Frame k reads the byte at position + (k x step) / count (smooth: the curve
// through the bytes around it, at the fraction of a byte it has reached). A looped sample that
// ends inside the slice goes on from its loop start at the very next frame, keeping the fraction
// of a byte it had reached, and wraps as often as the slice needs: restarting the loop only at
// the next slice would leave the rest of this one silent (short loops buzzed at the slice rate).
template <bool kSmooth>
bool MixChannel(ChannelRecord& ch, int32_t* acc, uint32_t count, uint32_t step) {
    const int8_t* const buffer = reinterpret_cast<const int8_t*>(ModuleBuffer);
    const int32_t volume = ch.volume;
    // Positions inside the slice count in 1/count bytes from `base`; the sample (or this pass
    // of its loop) ends where the sum reaches `limit`.
    uint32_t base = ch.position;
    uint64_t limit = static_cast<uint64_t>(count) * static_cast<uint32_t>(ch.remaining);
    // The quotient and remainder of sum / count are carried along instead of dividing for
    // every frame.
    const uint32_t wholeStep = step / count;
    const uint32_t partStep = step % count;
    uint32_t index = 0;
    uint32_t part = 0;
    uint64_t sum = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if constexpr (kSmooth) {
            const uint32_t passBytes = static_cast<uint32_t>(limit / count);
            const int32_t y = SmoothSample(Around(buffer, base, passBytes, ch, int64_t{index} - 1), buffer[base + index],
                                           Around(buffer, base, passBytes, ch, int64_t{index} + 1),
                                           Around(buffer, base, passBytes, ch, int64_t{index} + 2), part, count);
            acc[k] += (y * volume) / 64;
        } else {
            acc[k] += (buffer[base + index] * volume) / 64;
        }
        sum += step;
        if (limit <= sum) {
            if (ch.loopLength <= 2) return false;
            const int32_t loop = WithinBuffer(ch.loopPosition, ch.loopLength);
            if (loop <= 0) return false;
            sum -= limit;
            base = ch.loopPosition;
            limit = static_cast<uint64_t>(count) * static_cast<uint32_t>(loop);
            if (sum >= limit) sum %= limit;
            index = static_cast<uint32_t>(sum / count);
            part = static_cast<uint32_t>(sum % count);
            continue;
        }
        index += wholeStep;
        part += partStep;
        if (part >= count) {
            part -= count;
            ++index;
        }
    }
    // A whole slice moves the channel on by exactly step bytes (less the loops it went round):
    // sum and limit are both whole multiples of count here.
    ch.position = base + static_cast<uint32_t>(sum / count);
    ch.remaining = static_cast<int32_t>((limit - sum) / count);
    return true;
}

}  // namespace

void SetMixTarget(int16_t* target) { MixTarget = target; }

static void FlushMixBlock();

void MixSlice() {
    const uint32_t count = SliceCount();
    std::memset(MixLeft, 0, count * sizeof(int32_t));
    std::memset(MixRight, 0, count * sizeof(int32_t));
    for (int c = 0; c < 4; ++c) {
        ChannelRecord& ch = ChannelState[c];
        // A new module may be shorter than the one this channel was playing.
        if (ch.remaining > 0) ch.remaining = WithinBuffer(ch.position, static_cast<uint32_t>(ch.remaining));
        if (ch.remaining <= 0) continue;
        int32_t* acc = (c == 0 || c == 3) ? MixLeft : MixRight;
        // Period 0 (a sample started before any note) holds the channel silent where it is.
        if (ch.period != 0) {
            const uint32_t step = static_cast<uint32_t>(StepNumerator / static_cast<float>(ch.period));
            const bool going = SmoothSound ? MixChannel<true>(ch, acc, count, step) : MixChannel<false>(ch, acc, count, step);
            if (!going) ch.remaining = 0;
        }
        int32_t volume = static_cast<int32_t>(ch.volume) + ch.volumeSlide;
        if (volume < 0) volume = 0;
        if (volume > 64) volume = 64;
        ch.volume = static_cast<uint8_t>(volume);
    }
    for (uint32_t k = 0; k < count; ++k) {
        StagingBuffer[StagingFill + k].left = MixLeft[k] * 128;
        StagingBuffer[StagingFill + k].right = MixRight[k] * 128;
    }
    StagingFill += count;
    if (StagingFill > kMixBlockFrames) FlushMixBlock();
}

static void FlushMixBlock() {
    // Called with more than a block waiting; were it ever called with less, the missing
    // frames go out as silence.
    const uint32_t have = StagingFill < kMixBlockFrames ? StagingFill : kMixBlockFrames;
    if (MixTarget) {
        for (uint32_t k = 0; k < kMixBlockFrames; ++k) {
            const StagedFrame f = k < have ? StagingBuffer[k] : StagedFrame{0, 0};
            // Low 16 bits, no saturation: volumes up to 64 always fit.
            MixTarget[2 * k] = static_cast<int16_t>(static_cast<uint16_t>(f.left));
            MixTarget[2 * k + 1] = static_cast<int16_t>(static_cast<uint16_t>(f.right));
        }
    }
    StagingFill -= have;
    std::memmove(StagingBuffer, StagingBuffer + have, StagingFill * sizeof(StagedFrame));
    BlockDone += 1;
}

void MixMusicBlock(int16_t* target, const std::function<void()>& afterStep) {
    SetMixTarget(target);
    BlockDone = 0;
    while (BlockDone == 0) {
        SequencerSlice();
        if (afterStep) afterStep();
        MixSlice();
    }
}

void RefillMusic() {
    if (!StreamRefillDue(&MusicStream)) return;
    MixMusicBlock(static_cast<int16_t*>(MusicStream.lockedPtr1));
    UnlockVoice(&MusicStream, 0);
}

void StartMusic() {
    VolumeClass = 1;
    CreateVoiceGroup(&MusicStream, 8192, 1);
    StartMusicStream(&MusicStream);
    PlayMode = 0;
    BlockDone = 0;
    SliceFrames = 158.0f;
    StepNumerator = 51136.0f;
    StagingFill = 0;
    std::memset(ChannelState, 0, sizeof(ChannelState));
    AllocateModuleBuffer(1024);
}

void StopMusic() {
    StopVoiceGroup(&MusicStream);
    DestroyVoiceGroup(&MusicStream);
    FreeModuleBuffer();
}
