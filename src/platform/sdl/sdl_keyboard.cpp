// SDL backend: the key state, from SDL's own key array, the open gamepads and the taps made
// since the last read.
#include <SDL.h>

#include <cstring>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_keymap.h"

namespace plat {
namespace {
bool gKeyboardOpen = false;
// A key pressed and let go between two reads leaves SDL's key array as it was; the latch keeps
// it for the next read.
KeyLatch gLatch;
}  // namespace

namespace sdlbackend {

void InputEvent(const SDL_Event& e) {
    if (!gKeyboardOpen) return;
    if (e.type == SDL_KEYDOWN) {
        const uint8_t code = sdlkeys::ClassicScanCode(e.key.keysym.scancode);
        if (e.key.repeat == 0 && code != 0) gLatch.Press(code);
    } else {
        sdlpads::Event(e, gLatch);
    }
}

}  // namespace sdlbackend

bool OpenKeyboard() {
    // SDL's key array exists once video is up; it follows the events pumped by PeekMessage.
    gKeyboardOpen = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    gLatch.Clear();
    if (gKeyboardOpen) sdlpads::Open();  // without pads the keyboard still works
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
    sdlpads::AddHeldKeys(state);
    gLatch.Sample(state);
}

void CloseKeyboard() {
    sdlpads::Close();
    gLatch.Clear();
    gKeyboardOpen = false;
}

// The desktop shows no on-screen controls: its screens name keys.
bool TouchControlsShown() { return false; }

}  // namespace plat
