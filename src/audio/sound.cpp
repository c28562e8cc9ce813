// Sound effects, voice groups, volume classes and the looping music stream.
#include "audio/sound.h"

#include <algorithm>
#include <cstring>

#include "audio/wave_loader.h"
#include "platform/dataerror.h"

plat::WaveFormat WaveFormat = {1, 8, 11025};
// Filled by InitSound as i x 12 - 3072: level 0 gives -3072, 200 gives -672, 255 gives -12.
int32_t VolumeTable[256];
// 255 means no class: groups created while it holds are not registered and so never reached by
// SetGroupVolume.
uint8_t VolumeClass = 255;
static VoiceGroup* VolumeRegistry[kVolumeRegistryCapacity];  // the groups created with a class
uint32_t VolumeRegistryCount = 0;

VoiceGroup SfxClimb, SfxJump, SfxCoin, SfxAwww, SfxFire, SfxDrop, SfxOno, SfxMash1, SfxMash2;
VoiceGroup MusicStream;
int16_t* MixTarget = nullptr;

const EffectLoad EffectTable[kEffectCount] = {
    {&SfxClimb, "sfx/climb.wav", 2}, {&SfxJump, "sfx/jump.wav", 4},   {&SfxCoin, "sfx/coin.wav", 4},
    {&SfxAwww, "sfx/awww.wav", 1},   {&SfxFire, "sfx/fire.wav", 4},   {&SfxDrop, "sfx/drop.wav", 2},
    {&SfxOno, "sfx/ono.wav", 1},     {&SfxMash1, "sfx/mash1.wav", 2}, {&SfxMash2, "sfx/mash2.wav", 4},
};

namespace {

int EffectGroupCount = 0;  // effect groups loaded, released by StopSoundEffects

// Bytes per frame times frames: two 16-bit channels and 100 frames give 400. A total beyond 32
// bits gives 0.
uint32_t GroupBytes(const VoiceGroup* group) {
    const uint64_t bytes =
        static_cast<uint64_t>(group->bitsPerSample / 8) * group->channels * group->length;
    return bytes > 0xFFFFFFFFu ? 0u : static_cast<uint32_t>(bytes);
}

}  // namespace

void InitSound() {
    VolumeRegistryCount = 0;
    VolumeClass = 255;
    for (int i = 0; i < 256; ++i) VolumeTable[i] = i * 12 - 3072;
    // If the device does not open, WaveFormat keeps whatever it held before.
    if (!plat::OpenSoundDevice()) return;
    SetWaveFormat(1, 8, 11025);
}

void StartSoundEffects() {
    SetWaveFormat(2, 16, 11025);
    VolumeClass = 0;
    // Each voice count comes from the table; a file that fails is reported and its group is left
    // with no frames.
    for (const EffectLoad& e : EffectTable) LoadSound(e.group, e.file, e.voices);
    EffectGroupCount = kEffectCount;
}

void StopSoundEffects() {
    // Releases groups in reverse table order and counts down, so a second call does nothing.
    while (EffectGroupCount > 0) {
        --EffectGroupCount;
        DestroyVoiceGroup(EffectTable[EffectGroupCount].group);
    }
}

void SetWaveFormat(int channels, int bitsPerSample, int rate) {
    WaveFormat.channels = static_cast<uint16_t>(channels);
    WaveFormat.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
    WaveFormat.rate = static_cast<uint32_t>(rate);
}

void CreateVoiceGroup(VoiceGroup* group, uint32_t lengthFrames, int voiceCount) {
    // A group is registered by pointer, once; a full registry skips registering, but the group is
    // still built.
    if (VolumeClass != 255) {
        bool known = false;
        for (uint32_t i = 0; i < VolumeRegistryCount; ++i) known = known || VolumeRegistry[i] == group;
        if (!known && VolumeRegistryCount < kVolumeRegistryCapacity)
            VolumeRegistry[VolumeRegistryCount++] = group;
    }
    group->volumeClass = VolumeClass;
    // The format is taken from WaveFormat as it is now, so SetWaveFormat has to come first.
    group->channels = static_cast<uint8_t>(WaveFormat.channels);
    group->bitsPerSample = static_cast<uint8_t>(WaveFormat.bitsPerSample);
    group->length = lengthFrames;
    group->voiceCount = static_cast<uint8_t>(voiceCount);
    group->nextVoice = 0;
    group->halfFlag = 0;
    group->lockedPtr1 = group->lockedPtr2 = nullptr;
    group->lockedBytes1 = group->lockedBytes2 = 0;
    // No voices means no array; PlaySound, LockVoice and UnlockVoice test for this before touching
    // voices.
    group->voices = group->voiceCount ? new plat::SoundBuffer*[group->voiceCount] : nullptr;
    // Each voice is a buffer of its own; a failed one stays null and is simply never heard.
    const uint32_t bytes = GroupBytes(group);
    for (int v = 0; v < group->voiceCount; ++v)
        group->voices[v] = plat::CreateSoundBuffer(bytes, WaveFormat);
}

void LoadSound(VoiceGroup* group, const DataSource& from, int voiceCount) {
    std::vector<uint8_t> data;
    const char* problem = ReadEffectFile(from, data);
    if (problem) {
        // The effect would be missing for the whole game: stop at start-up and say which file.
        DataFileError(from.Name(), problem);
        // The empty group still lets PlaySound and DestroyVoiceGroup run as for a loaded one.
        CreateVoiceGroup(group, 0, voiceCount);
        return;
    }
    // One frame per input byte. The stereo copy below has 4 bytes per frame, so it matches the
    // buffers only when the format is two 16-bit channels.
    const uint32_t frames = static_cast<uint32_t>(data.size());
    CreateVoiceGroup(group, frames, voiceCount);

    // Unsigned 8-bit mono widened to signed 16-bit on both sides.
    std::vector<int16_t> stereo(static_cast<size_t>(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        const int16_t s = static_cast<int16_t>((data[i] - 128) * 256);
        stereo[2 * i] = s;
        stereo[2 * i + 1] = s;
    }
    for (int v = 0; v < group->voiceCount; ++v) {
        LockVoice(group, v);
        // Lock sizes are in bytes and halved to count 16-bit values. The copy is cut to the first
        // region, and the rest goes into the second.
        const size_t first = std::min<size_t>(group->lockedBytes1 / 2, stereo.size());
        if (group->lockedPtr1) std::memcpy(group->lockedPtr1, stereo.data(), first * 2);
        const size_t second = std::min<size_t>(group->lockedBytes2 / 2, stereo.size() - first);
        if (group->lockedPtr2) std::memcpy(group->lockedPtr2, stereo.data() + first, second * 2);
        UnlockVoice(group, v);
    }
}

void PlaySound(VoiceGroup* group, uint32_t flags) {
    if (group->voiceCount == 0 || !group->voices) return;
    // Neither stopped nor rewound: a voice still sounding simply goes on.
    plat::PlaySoundBuffer(group->voices[group->nextVoice], (flags & 1) != 0);
    // Voices are taken in turn: with two, calls go to 0, 1, 0 and so on. Only bit 0 of flags is
    // passed on.
    group->nextVoice = static_cast<uint8_t>((group->nextVoice + 1) % group->voiceCount);
}

void SetGroupVolume(int volumeClass, int level) {
    for (uint32_t i = 0; i < VolumeRegistryCount; ++i) {
        VoiceGroup* g = VolumeRegistry[i];
        if (g->volumeClass != volumeClass || g->voiceCount == 0) continue;
        for (int v = 0; v < g->voiceCount; ++v)
            plat::SetSoundVolume(g->voices[v], VolumeTable[static_cast<uint8_t>(level)]);
    }
}

void LockVoice(VoiceGroup* group, int voice) {
    // The locked fields are cleared first, so a bad voice index leaves null pointers that callers
    // test.
    group->lockedPtr1 = group->lockedPtr2 = nullptr;
    group->lockedBytes1 = group->lockedBytes2 = 0;
    if (voice < 0 || voice >= group->voiceCount || !group->voices) return;
    plat::LockSoundBuffer(group->voices[voice], 0, GroupBytes(group), &group->lockedPtr1,
                          &group->lockedBytes1, &group->lockedPtr2, &group->lockedBytes2);
}

void UnlockVoice(VoiceGroup* group, int voice) {
    // Hands back the pointers and sizes stored by the latest LockVoice on this group, so the two
    // calls must pair up.
    if (voice < 0 || voice >= group->voiceCount || !group->voices) return;
    plat::UnlockSoundBuffer(group->voices[voice], group->lockedPtr1, group->lockedBytes1,
                            group->lockedPtr2, group->lockedBytes2);
}

void StopVoiceGroup(VoiceGroup* group) {
    for (int v = 0; v < group->voiceCount; ++v) plat::StopSoundBuffer(group->voices[v]);
}

void DestroyVoiceGroup(VoiceGroup* group) {
    // Counting voiceCount down to 0 makes a repeat call, or a PlaySound afterwards, do nothing.
    while (group->voiceCount != 0) {
        --group->voiceCount;
        plat::ReleaseSoundBuffer(group->voices[group->voiceCount]);
    }
    delete[] group->voices;
    group->voices = nullptr;
    group->lockedPtr1 = group->lockedPtr2 = nullptr;
    group->lockedBytes1 = group->lockedBytes2 = 0;
}

void ShutdownSound() { plat::CloseSoundDevice(); }

void StartMusicStream(VoiceGroup* group) {
    LockVoice(group, 0);
    // The whole buffer starts as silence before it plays with flag bit 0 set; halfFlag 0 asks for
    // the first refill once play reaches the second half.
    if (group->lockedPtr1) std::memset(group->lockedPtr1, 0, group->lockedBytes1);
    if (group->lockedPtr2) std::memset(group->lockedPtr2, 0, group->lockedBytes2);
    UnlockVoice(group, 0);
    PlaySound(group, 1);
    group->halfFlag = 0;
}

bool StreamRefillDue(VoiceGroup* group) {
    if (group->voiceCount == 0 || !group->voices || !group->voices[0]) return false;
    // Byte position to frames: 4 bytes per stereo 16-bit frame.
    const uint32_t play = plat::GetPlayPosition(group->voices[0]) / 4;
    const uint32_t half = group->length / 2;
    uint32_t offset;
    uint8_t nextFlag;
    // With length 8192, half is 4096. Play at 5000 with flag 0 fills bytes from 0 and sets flag 1.
    // Once play wraps below 4096, bytes from 16384 are filled and the flag returns to 0.
    if (play < half && group->halfFlag == 1) {
        offset = half * 4;  // the first half plays: fill the second
        nextFlag = 0;
    } else if (play >= half && group->halfFlag == 0) {
        offset = 0;  // the second half plays: fill the first
        nextFlag = 1;
    } else {
        return false;
    }
    void *p1, *p2;
    uint32_t n1, n2;
    const bool locked = plat::LockSoundBuffer(group->voices[0], offset, half * 4, &p1, &n1, &p2, &n2);
    // The mixer always writes a whole block; a smaller or failed lock gets no target, and the
    // half is asked for again on the next frame.
    if (!locked || !p1 || n1 < kMixBlockFrames * 4) {
        if (locked) plat::UnlockSoundBuffer(group->voices[0], p1, n1, p2, n2);
        return false;
    }
    // State changes only after a good lock. The caller must then UnlockVoice(group, 0), which
    // passes back these stored pointers.
    group->halfFlag = nextFlag;
    group->lockedPtr1 = p1;
    group->lockedBytes1 = n1;
    group->lockedPtr2 = p2;
    group->lockedBytes2 = n2;
    MixTarget = static_cast<int16_t*>(p1);
    return true;
}
