// Headless backend controls for tests and tools: virtual clock, scripted keys, pages, captured sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_state.h"
#include "platform/virtual_clock.h"

namespace plat::headless {

// Virtual time counts in the clock's units (platform/virtual_clock.h).

struct KeyEvent {
    uint32_t frame;  // applies from this many presented frames on
    uint8_t key;     // scan code
    bool down;
};

// Back to a fresh machine: clock 0, no keys, empty message queue, no hooks, no capture.
void Reset();
uint64_t Now();                 // clock units since Reset
void AdvanceTime(uint64_t units);
uint32_t PresentedFrames();     // number of Flip calls since Reset
uint32_t WindowsOpened();       // number of OpenWindow calls since Reset
uint32_t TickSleeps();          // SleepUntilTick calls since Reset that had to wait
void SetKeyScript(std::vector<KeyEvent> events);
void SetKey(uint8_t key, bool down);  // immediate change, outside any script
// From now on appends every change of a key's state, scripted or not, stamped with the frames
// presented so far: replayed as a key script, the log plays the same game. nullptr stops it.
void SetKeyLog(std::vector<KeyEvent>* log);
// Gamepads in slots 0 to 3: SetPad plugs one in (or changes what it holds), UnplugPad takes it
// out. Their controls read as keys, the same way on every backend.
constexpr int kPadSlots = KeyBoard::kPadSlots;
void SetPad(int slot, const plat::PadState& pad);
void UnplugPad(int slot);
// Whether TouchControlsShown() answers true, as in a browser page with its controls up (off after
// Reset).
void SetTouchControlsShown(bool shown);
// Called after every Flip with the number of frames presented so far; may post messages.
void SetFrameHook(std::function<void(uint32_t frame)> hook);
// Posts MSG_DESTROY once this many frames have been presented (0: never).
void SetFrameLimit(uint32_t frames);

// The page now on screen, as palette indices and as the colours the hardware palette shows.
const uint8_t* FrontPixels();   // 320 x 200, pitch 320
void FrontRgb(std::vector<uint8_t>& rgb);  // 320 x 200 x 3
bool SaveFrontPng(const std::string& path);
const uint8_t* HardwarePalette();  // 256 x 4 (red, green, blue, flags)

// Sound: everything the playing buffers produce while virtual time passes.
void StartAudioCapture();
void StopAudioCapture();
const std::vector<int16_t>& CapturedAudio();  // interleaved left/right at 11025 Hz
bool SaveCapturedWav(const std::string& path);

// Writes an RGB image (width x height x 3, top row first) as a PNG file; with 4 channels, an
// RGBA image.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              int channels = 3);

// The tick counter reads this value plus the virtual milliseconds (to test the 32-bit wrap).
void SetTickBase(uint32_t base);
// Messages posted while the program waits for one with nothing queued (the game inactive):
// called with the number of such waits so far; may post messages. Without it, a long wait
// posts MSG_DESTROY so a test can never hang.
void SetIdleHook(std::function<void(uint32_t waits)> hook);

}  // namespace plat::headless
