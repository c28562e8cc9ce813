// Pad controls as keys, the tap latch, and the key board of the backends told of each change.
#include "platform/key_state.h"

#include <cstring>

namespace plat {
namespace {

// Which keys each pad button stands for, in the classic scan codes the game reads. A button
// may stand for keys of different screens at once, as long as no screen acts on both:
//   south: left Ctrl (jump in play, so the jump/fire swap applies to it; select in the menus)
//          and Y (confirms the quit prompt);
//   Start: P (pause in play) and Return (select in the menus).
struct ButtonKeys {
    PadButton button;
    uint8_t keys[2];  // 0: none
};
constexpr ButtonKeys kButtonKeys[] = {
    {PAD_SOUTH, {29, 21}},  // left Ctrl, Y
    {PAD_EAST, {49, 0}},    // N
    {PAD_WEST, {56, 0}},    // left Alt: fire
    {PAD_BACK, {1, 0}},     // Escape
    {PAD_START, {25, 28}},  // P, Return
    {PAD_UP, {200, 0}},
    {PAD_DOWN, {208, 0}},
    {PAD_LEFT, {203, 0}},
    {PAD_RIGHT, {205, 0}},
};
constexpr uint8_t kUp = 200, kDown = 208, kLeft = 203, kRight = 205;

}  // namespace

void AddPadKeys(const PadState& pad, uint8_t state[256]) {
    for (const ButtonKeys& b : kButtonKeys) {
        if ((pad.buttons & PadBit(b.button)) == 0) continue;
        for (uint8_t k : b.keys) {
            if (k != 0) state[k] = 0x80;
        }
    }
    if (pad.stickX <= -kStickDeadZone) state[kLeft] = 0x80;
    if (pad.stickX >= kStickDeadZone) state[kRight] = 0x80;
    if (pad.stickY <= -kStickDeadZone) state[kUp] = 0x80;
    if (pad.stickY >= kStickDeadZone) state[kDown] = 0x80;
}

void KeyLatch::PressPad(const PadState& before, const PadState& after) {
    uint8_t was[256] = {};
    uint8_t now[256] = {};
    AddPadKeys(before, was);
    AddPadKeys(after, now);
    for (int k = 0; k < 256; ++k) {
        if (now[k] != 0 && was[k] == 0) pressed_[k] = 0x80;
    }
}

void KeyLatch::Sample(uint8_t state[256]) {
    for (int k = 0; k < 256; ++k) state[k] |= pressed_[k];
    Clear();
}

void KeyLatch::Clear() { std::memset(pressed_, 0, sizeof(pressed_)); }

bool KeyBoard::SetKey(uint8_t code, bool down) {
    const bool was = keys_[code] != 0;
    if (down && !was) latch_.Press(code);
    keys_[code] = down ? 0x80 : 0;
    return was;
}

void KeyBoard::SetPad(int slot, const PadState& pad) {
    if (slot < 0 || slot >= kPadSlots) return;
    latch_.PressPad(pads_[slot], pad);
    pads_[slot] = pad;
}

void KeyBoard::UnplugPad(int slot) {
    if (slot >= 0 && slot < kPadSlots) pads_[slot] = PadState{};
}

void KeyBoard::SetTouch(const PadState& touch) {
    latch_.PressPad(touch_, touch);
    touch_ = touch;
}

void KeyBoard::Read(uint8_t state[256]) {
    std::memcpy(state, keys_, 256);
    for (const PadState& pad : pads_) AddPadKeys(pad, state);
    AddPadKeys(touch_, state);
    latch_.Sample(state);
}

void KeyBoard::ReleaseAll() {
    std::memset(keys_, 0, sizeof(keys_));
    for (PadState& pad : pads_) pad = PadState{};
    touch_ = PadState{};
}

}  // namespace plat
