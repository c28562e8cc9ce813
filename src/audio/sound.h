// Sound effects, voice groups, volume classes and the looping music stream.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/datasource.h"
#include "platform/platform.h"

struct VoiceGroup {
    plat::SoundBuffer** voices;
    uint8_t voiceCount;
    uint8_t nextVoice;
    uint8_t channels;
    uint8_t bitsPerSample;
    uint32_t length;  // frames
    void* lockedPtr1;
    void* lockedPtr2;
    uint32_t lockedBytes1;
    uint32_t lockedBytes2;
    uint8_t halfFlag;
    uint8_t volumeClass;
};

// Frames the mixer writes into each half of the music stream.
constexpr uint32_t kMixBlockFrames = 4096;
constexpr uint32_t kVolumeRegistryCapacity = 32;

extern plat::WaveFormat WaveFormat;  // the format of the voice buffers created from now on
extern int32_t VolumeTable[256];     // buffer volume by option level 0 to 255, in 1/100 dB
extern uint8_t VolumeClass;  // class given to groups created from now on; 255: none
extern uint32_t VolumeRegistryCount;  // groups created with a class, walked by SetGroupVolume

// The nine effects, one group each.
extern VoiceGroup SfxClimb, SfxJump, SfxCoin, SfxAwww, SfxFire, SfxDrop, SfxOno, SfxMash1, SfxMash2;

// An effect as start-up loads it: its group, its file and its voices (how many plays of it
// can sound at once; a group of one voice cannot overlap itself).
struct EffectLoad {
    VoiceGroup* group;
    const char* file;
    int voices;
};
constexpr int kEffectCount = 9;
extern const EffectLoad EffectTable[kEffectCount];  // in loading order
extern VoiceGroup MusicStream;  // the looping stream the module player fills half by half
extern int16_t* MixTarget;      // the locked stream half the mixer writes its next block into

void InitSound();
// Start-up: the stream format (16-bit stereo at 11025 Hz) and the nine effects, in volume class 0.
// Shut-down destroys them again, the last loaded first.
void StartSoundEffects();
void StopSoundEffects();
void SetWaveFormat(int channels, int bitsPerSample, int rate);
void CreateVoiceGroup(VoiceGroup* group, uint32_t lengthFrames, int voiceCount);
// Fills the group's voices with the effect file (audio/wave_loader.h reads it); a bad file is
// reported and leaves the group empty.
void LoadSound(VoiceGroup* group, const DataSource& from, int voiceCount);
void PlaySound(VoiceGroup* group, uint32_t flags);
void SetGroupVolume(int volumeClass, int level);
void LockVoice(VoiceGroup* group, int voice);
void UnlockVoice(VoiceGroup* group, int voice);
void StopVoiceGroup(VoiceGroup* group);
void DestroyVoiceGroup(VoiceGroup* group);
void ShutdownSound();
void StartMusicStream(VoiceGroup* group);
bool StreamRefillDue(VoiceGroup* group);
