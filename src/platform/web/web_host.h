// Browser backend controls for the page's script: the frame driver, keys, pads, pages and sound.
//
// The browser owns the frame loop and never lets a program block, so the game runs on a clock of
// its own, as on the headless backend: time moves on only when a frame is presented or the game
// waits for a tick, and the page's animation callback runs frames until that clock has caught up
// with real time. The same clock stepped one frame at a time gives the headless backend's pages.
#pragma once

#include <cstdint>

#include "platform/key_state.h"
#include "platform/virtual_clock.h"

namespace plat::web {

// Frames run in one animation callback at most; a longer stall is dropped, not caught up.
constexpr int kMostFramesPerCallback = 4;

// One pass of the program's message loop; false once the program has quit.
using PassFn = bool (*)();

enum Result : int {
    RESULT_NONE = 0,
    RESULT_NEW_FRAME = 1,  // a frame was presented: the page should draw it
    RESULT_ENDED = 2,      // the program has quit
};

// Runs passes until one more frame has been presented, the program waits for a message with none
// queued, or it quits. Returns a mix of Result bits.
int StepFrame(PassFn pass);
// Runs frames until the clock has caught up with `nowMs` (any steady millisecond count, as
// performance.now() gives). The first call starts the count; falling more than
// kMostFramesPerCallback frames behind starts it again from now.
int RunDue(double nowMs, PassFn pass);
// Forget how far real time has run: after a hidden tab comes back, nothing is caught up.
void ResyncClock();

uint32_t PresentedFrames();
uint64_t Now();  // clock units (platform/virtual_clock.h) since the start

// The window's messages.
void SetActive(bool active);  // a hidden tab is like a minimised window
void Close();                 // the page is going away

// Keys by the game's scan codes, and the browser's key names (KeyboardEvent.code) for them.
void SetKey(uint8_t code, bool down);
void ReleaseAllKeys();        // the page lost the keyboard: nothing stays held
uint8_t ScanCodeForKeyName(const char* code);  // 0: not a key of ours
// A pad by the browser's standard layout: bit i of `buttons` is buttons[i] held, axes -1..1 as
// -32768..32767.
void SetPad(int slot, uint32_t buttons, int16_t stickX, int16_t stickY);
void UnplugPad(int slot);
constexpr int kPadSlots = KeyBoard::kPadSlots;
PadState PadFromStandard(uint32_t buttons, int16_t stickX, int16_t stickY);
// The on-screen controls, a pad of their own: bit 1 << PadButton while a finger holds it. They
// stand for the same keys as a pad's buttons, and a touch shorter than a frame still counts.
void SetTouch(uint32_t padButtons);
// The page has put its on-screen controls up (or taken them down): TouchControlsShown().
void ShowTouchControls(bool shown);

// The page on screen, of the size the game opened its display with (0 x 0 before that).
int32_t PageWidth();
int32_t PageHeight();
const uint8_t* FrontPixels();        // width x height palette indices
const uint8_t* HardwarePalette();    // 256 x (red, green, blue, flags)
const uint8_t* FrontRgba();          // width x height x (red, green, blue, 255), made on each call
// The 4:3 picture in an output of outW x outH: x, y, w, h, scaleX, scaleY.
void FitPicture(int outW, int outH, int32_t out[6]);

// Sound: the frames the playing buffers produce as the clock moves on, kept for the page to take
// while output is on (at most about a second; older frames are dropped).
void SetSoundOutput(bool on);
// Moves up to maxFrames queued stereo frames into the buffer SoundFrames() points to; returns
// how many.
uint32_t TakeSound(uint32_t maxFrames);
const int16_t* SoundFrames();

}  // namespace plat::web
