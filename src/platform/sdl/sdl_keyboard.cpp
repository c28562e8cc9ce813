// SDL backend: the keyboard state, read from SDL's own key array.
#include <SDL.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_keymap.h"

namespace plat {
namespace {
bool gKeyboardOpen = false;
}

bool OpenKeyboard() {
    // SDL's key array exists once video is up; it follows the events pumped by PeekMessage.
    gKeyboardOpen = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    return gKeyboardOpen;
}

void ReadKeyboard(uint8_t state[256]) {
    if (!gKeyboardOpen || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::memset(state, 0, 256);
        return;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    sdlkeys::FillKeyState(keys, count, state);
}

void CloseKeyboard() { gKeyboardOpen = false; }

}  // namespace plat
