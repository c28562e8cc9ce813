// Keyboard device and the per-frame key state.
#include "input/keyboard.h"

#include <cstring>

#include "platform/platform.h"

uint8_t KeyState[256];

static bool InputReady = false;
static bool KeyboardReady = false;

void InitInput() { InputReady = true; }

// Does nothing until InitInput has run, so the keyboard then stays not ready.
void InitKeyboard() {
    if (!InputReady) return;
    KeyboardReady = plat::OpenKeyboard();
}

void StartInput() {
    InitInput();
    InitKeyboard();
}

// Both flags are cleared, so StartInput can open the keyboard again.
void ShutdownInput() {
    if (KeyboardReady) plat::CloseKeyboard();
    KeyboardReady = false;
    InputReady = false;
}

// Without an opened keyboard every key reads as up, so ButtonHistory sees no press.
void PollKeyboard() {
    if (KeyboardReady) {
        plat::ReadKeyboard(KeyState);
    } else {
        std::memset(KeyState, 0, sizeof(KeyState));
    }
}
