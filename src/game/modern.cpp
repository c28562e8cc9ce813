// Modern play's choices and its keys.
#include "game/modern.h"

#include "game/state.h"
#include "input/keyboard.h"

PlayChoices Choices;

namespace {

PlayChoices Lent;         // the player's choices while a replay's are in effect
bool ChoicesLent = false;

}  // namespace

void SetModernPlay(bool on) {
    Choices.modernPlay = on;
    if (on && (Choices.modernParts & MODERN_ALL_PARTS) == 0) Choices.modernParts = MODERN_ALL_PARTS;
}

void LendChoices(const PlayChoices& run) {
    if (!ChoicesLent) Lent = Choices;
    ChoicesLent = true;
    Choices = run;
}

void ReturnChoices() {
    if (!ChoicesLent) return;
    Choices = Lent;
    ChoicesLent = false;
}

const PlayChoices& PlayersChoices() { return ChoicesLent ? Lent : Choices; }

PlayChoices ChoicesWithFeel(const PlayChoices& players, bool feel) {
    PlayChoices c = players;
    if (feel) {
        if (!c.modernPlay) c.modernParts = 0;
        c.modernPlay = true;
        c.modernParts |= MODERN_FEEL;
    } else {
        c.modernParts &= ~uint32_t{MODERN_FEEL};
    }
    return c;
}

void ModernPlayKeys() {
    if (!ModernOn(MODERN_KEYS)) return;
    // Written as the keys they stand for, so that a run kept of the island holds them too.
    const uint8_t jumpKey = InvertCtrlAlt != 0 ? DIK_LMENU : DIK_LCONTROL;
    const uint8_t fireKey = InvertCtrlAlt != 0 ? DIK_LCONTROL : DIK_LMENU;
    if (KeyState[DIK_SPACE] != 0 || KeyState[DIK_Z] != 0) KeyState[jumpKey] = 0x80;
    if (KeyState[DIK_X] != 0) KeyState[fireKey] = 0x80;
}
