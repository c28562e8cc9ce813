// The keys of a run file: one bit each, written as one letter each, and the keyboard's keys they
// stand for. Shared with the route finder's run files, which hold the first six, and with every
// tool and test that plays such keys.
#pragma once

#include <cstdint>
#include <string>

#include "input/keyboard.h"

// The keys the play scene reads, one bit each, in the order of their letters.
enum : uint16_t {
    RUNKEY_LEFT = 1,
    RUNKEY_RIGHT = 2,
    RUNKEY_UP = 4,
    RUNKEY_DOWN = 8,
    RUNKEY_JUMP = 16,   // either Ctrl (fire when the controls are swapped)
    RUNKEY_FIRE = 32,   // either Alt
    RUNKEY_PAUSE = 64,  // P
    RUNKEY_QUIT = 128,  // Escape
    RUNKEY_YES = 256,
    RUNKEY_NO = 512,
};
constexpr char kRunKeyLetters[] = "LRUDJFPQYN";
constexpr int kRunKeyCount = 10;
constexpr int kMoveKeyCount = 6;  // the hero's own keys, the first six: all a route holds

// The key a run key is played as, in bit order; and the other key that counts the same (either
// Ctrl, either Alt), 0 for none.
constexpr uint8_t kRunKeyScanCodes[kRunKeyCount] = {DIK_LEFT,     DIK_RIGHT, DIK_UP, DIK_DOWN,   DIK_LCONTROL,
                                                    DIK_LMENU,    DIK_P,     DIK_ESCAPE, DIK_Y, DIK_N};
constexpr uint8_t kRunKeyOtherScanCodes[kRunKeyCount] = {0, 0, 0, 0, DIK_RCONTROL, DIK_RMENU, 0, 0, 0, 0};

// The letters of the first `count` keys held in `keys`, in bit order ("RJ"); "-" for none.
inline std::string RunKeyText(uint16_t keys, int count = kRunKeyCount) {
    std::string s;
    for (int i = 0; i < count; ++i)
        if (keys & (1u << i)) s += kRunKeyLetters[i];
    return s.empty() ? "-" : s;
}

// Reads RunKeyText's letters: each of the first `count` keys at most once, in any order, or "-".
// False on anything else.
inline bool ParseRunKeys(const std::string& text, uint16_t& keys, int count = kRunKeyCount) {
    keys = 0;
    if (text == "-") return true;
    if (text.empty()) return false;
    for (char c : text) {
        int bit = -1;
        for (int i = 0; i < count; ++i)
            if (kRunKeyLetters[i] == c) bit = i;
        if (bit < 0 || (keys & (1u << bit))) return false;
        keys |= static_cast<uint16_t>(1u << bit);
    }
    return true;
}
