// A key script for the headless backend written with the keyboard's key names: taps and holds
// at presented frames.
#pragma once

#include <cstdint>
#include <vector>

#include "input/keyboard.h"
#include "platform/headless/headless.h"

class KeyScript {
public:
    // The key down from frame `from` and up again at frame `to`.
    KeyScript& Hold(uint32_t from, uint32_t to, uint8_t key) {
        events_.push_back({from, key, true});
        events_.push_back({to, key, false});
        return *this;
    }
    // A short press: down for two frames, as a player's quick tap.
    KeyScript& Tap(uint32_t frame, uint8_t key) { return Hold(frame, frame + 2, key); }

    const std::vector<plat::headless::KeyEvent>& Events() const { return events_; }
    // Hands the script to the headless keyboard (which plays it in frame order).
    void Play() const { plat::headless::SetKeyScript(events_); }

private:
    std::vector<plat::headless::KeyEvent> events_;
};
