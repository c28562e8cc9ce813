// Modern play's choices and its keys.
#include "game/modern.h"

#include "game/state.h"
#include "input/keyboard.h"

bool ModernPlay = false;
uint32_t ModernParts = 0;

void SetModernPlay(bool on) {
    ModernPlay = on;
    if (on && (ModernParts & MODERN_ALL_PARTS) == 0) ModernParts = MODERN_ALL_PARTS;
}

void ModernPlayKeys() {
    if (!ModernOn(MODERN_KEYS)) return;
    // Written as the keys they stand for, so that a run kept of the island holds them too.
    const uint8_t jumpKey = InvertCtrlAlt != 0 ? DIK_LMENU : DIK_LCONTROL;
    const uint8_t fireKey = InvertCtrlAlt != 0 ? DIK_LCONTROL : DIK_LMENU;
    if (KeyState[DIK_SPACE] != 0 || KeyState[DIK_Z] != 0) KeyState[jumpKey] = 0x80;
    if (KeyState[DIK_X] != 0) KeyState[fireKey] = 0x80;
}
