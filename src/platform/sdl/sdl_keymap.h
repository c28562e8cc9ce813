// Keyboard codes: SDL scancodes to the classic PC scan codes the game reads.
#pragma once

#include <cstdint>

namespace plat::sdlkeys {

// The classic scan code (1 Escape, 28 Return, 200 Up, ...) of an SDL scancode; 0 when the key
// has none or the value is out of range.
uint8_t ClassicScanCode(int sdlScancode);

// Turns SDL's key array (`count` entries, non-zero while held) into the 256-byte state:
// 0x80 for every held key, 0 elsewhere.
void FillKeyState(const uint8_t* sdlKeys, int count, uint8_t state[256]);

}  // namespace plat::sdlkeys
