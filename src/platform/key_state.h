// Key and pad events into the per-frame key state: the pad's controls as keys, and the latch
// that keeps a tap shorter than a frame. Shared by every backend.
#pragma once

#include <cstdint>

namespace plat {

// A pad's controls by where they sit, whatever their labels.
enum PadButton : uint8_t {
    PAD_SOUTH,
    PAD_EAST,
    PAD_WEST,
    PAD_BACK,
    PAD_START,
    PAD_UP,  // the d-pad
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_BUTTON_COUNT
};

// One pad as sampled: held buttons and the left stick.
struct PadState {
    uint16_t buttons = 0;  // bit 1 << PadButton while held
    int16_t stickX = 0;    // -32768 full left .. 32767 full right
    int16_t stickY = 0;    // -32768 full up .. 32767 full down
};

constexpr uint16_t PadBit(PadButton b) { return static_cast<uint16_t>(1u << b); }

// How far the stick must lean (of 32767) before it counts as an arrow: a resting or lightly
// touched stick stays quiet.
constexpr int32_t kStickDeadZone = 12000;

// Marks the keys a pad's held buttons and leaning stick stand for as held (0x80) in state and
// leaves every other entry as it is.
void AddPadKeys(const PadState& pad, uint8_t state[256]);

// Keys pressed since the last sample. They read as held at the next sample even when let go
// before it, and as released at the one after.
class KeyLatch {
public:
    void Press(uint8_t code) { pressed_[code] = 0x80; }
    // The keys of the pad's controls that went down from `before` to `after`.
    void PressPad(const PadState& before, const PadState& after);
    // Adds the keys pressed since the last sample to state and starts a new round.
    void Sample(uint8_t state[256]);
    void Clear();

private:
    uint8_t pressed_[256] = {};
};

// Everything a backend told of each change holds (keys by scan code, pads, the on-screen
// controls) and the taps since the last read: the headless and browser backends' key board.
class KeyBoard {
public:
    static constexpr int kPadSlots = 4;

    // Returns whether the key was held before.
    bool SetKey(uint8_t code, bool down);
    bool KeyHeld(uint8_t code) const { return keys_[code] != 0; }
    // A pad plugged into a slot, or changed; a slot out of range is ignored.
    void SetPad(int slot, const PadState& pad);
    void UnplugPad(int slot);
    // The on-screen controls, a pad of their own.
    void SetTouch(const PadState& touch);
    // The frame's key state: held keys, the keys the pads and controls stand for, and the taps.
    void Read(uint8_t state[256]);
    // Nothing held any more; taps not yet read still count.
    void ReleaseAll();
    void ForgetTaps() { latch_.Clear(); }

private:
    uint8_t keys_[256] = {};
    PadState pads_[kPadSlots] = {};
    PadState touch_;
    KeyLatch latch_;
};

}  // namespace plat
