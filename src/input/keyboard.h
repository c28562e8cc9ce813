// Keyboard device, the per-frame key state and the ButtonHistory idiom.
#pragma once

#include <cstdint>
#include <initializer_list>

// Scan codes read by the game.
enum : uint8_t {
    DIK_ESCAPE = 1,
    DIK_Y = 21,
    DIK_P = 25,
    DIK_RETURN = 28,
    DIK_LCONTROL = 29,
    DIK_Z = 44,
    DIK_X = 45,
    DIK_N = 49,
    DIK_LMENU = 56,
    DIK_SPACE = 57,
    DIK_RCONTROL = 157,
    DIK_RMENU = 184,
    DIK_UP = 200,
    DIK_LEFT = 203,
    DIK_RIGHT = 205,
    DIK_DOWN = 208,
};

extern uint8_t KeyState[256];  // by scan code, as PollKeyboard last read it: non-zero while down

void InitInput();
void InitKeyboard();
void StartInput();  // start-up: InitInput, then InitKeyboard
void ShutdownInput();
void PollKeyboard();

// ButtonHistory: each button owns two adjacent bits of a scene's word, "now" at `bit` and
// "last" at `bit + 1`.
namespace ButtonHistory {
// Set-up call: mark the button as held now and before, so a key still down is not a press.
inline void MarkHeld(uint32_t& word, int bit) { word |= 3u << bit; }
// Frame call: now -> last, then now from the keys mapped to the button.
inline void Step(uint32_t& word, int bit, std::initializer_list<uint8_t> keys) {
    uint32_t now = (word >> bit) & 1u;
    word &= ~(3u << bit);
    word |= now << (bit + 1);
    for (uint8_t k : keys) {
        if (KeyState[k] != 0) {
            word |= 1u << bit;
            break;
        }
    }
}
inline bool Pressed(uint32_t word, int bit) { return ((word >> bit) & 3u) == 1u; }
inline bool Held(uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; }
}  // namespace ButtonHistory
