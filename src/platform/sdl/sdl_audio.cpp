// The SDL sound device: one output stream whose callback sums every playing buffer.
#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"

namespace plat {
namespace {

SDL_AudioDeviceID Device = 0;
bool SubsystemUp = false;
bool SilenceReported = false;

void SDLCALL FillAudio(void*, Uint8* stream, int len) {
    MixPlayingBuffers(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

bool GoSilent(const char* reason) {
    if (!SilenceReported) {
        std::fprintf(stderr, "Zem's Loot: no audio device (%s), playing silent\n", reason);
        SilenceReported = true;
    }
    return false;
}

}  // namespace

bool OpenSoundDevice() {
    if (Device != 0) return true;
    if (!SubsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return GoSilent(SDL_GetError());
        SubsystemUp = true;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 11025;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 256 frames is about 23 ms: an effect is heard within a frame or two.
    want.samples = 256;
    want.callback = FillAudio;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts our 11025 Hz stereo to whatever the device wants.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SubsystemUp = false;
        return GoSilent(SDL_GetError());
    }
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

void CloseSoundDevice() {
    if (Device != 0) {
        SDL_CloseAudioDevice(Device);
        Device = 0;
    }
    if (SubsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SubsystemUp = false;
    }
}

}  // namespace plat
