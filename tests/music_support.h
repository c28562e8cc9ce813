// The music stream and the module player brought up and down as start-up and shut-down do it.
#pragma once

#include <cstring>

#include "audio/modplayer.h"
#include "audio/sound.h"

// After InitSound: the stream playing silence, the player at rest with an empty staging buffer.
inline void StartMusicForTest() {
    SetWaveFormat(2, 16, 11025);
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

inline void StopMusicForTest() {
    StopVoiceGroup(&MusicStream);
    DestroyVoiceGroup(&MusicStream);
    FreeModuleBuffer();
}
