// Headless backend: virtual clock, in-memory pages, scripted keys and a message queue.
#include "platform/headless/headless.h"

#include <algorithm>

#include "platform/display_pages.h"
#include "platform/headless/headless_internal.h"
#include "platform/message_queue.h"
#include "platform/page_convert.h"
#include "platform/platform.h"
#include "platform/surface_impl.h"

namespace plat {
namespace {

// There is one instance for the process. Reset leaves the pages, palette, window flag and cursor
// flag as they are. The sound sink ties the capture to the clock, so sound is produced whenever
// virtual time moves.
struct State {
    State() { clock.SetSoundSink(headless::detail::CaptureSound); }  // buffers always play

    VirtualClock clock;
    uint32_t frameLimit = 0;
    uint32_t idleWaits = 0;
    uint32_t tickSleeps = 0;
    MessageQueue queue;
    std::vector<headless::KeyEvent> script;
    size_t scriptPos = 0;
    KeyBoard keyBoard;
    std::function<void(uint32_t)> frameHook;
    std::function<void(uint32_t)> idleHook;
    std::vector<headless::KeyEvent>* keyLog = nullptr;
    DisplayPages pages;
    PaletteColour palette[256] = {};
    bool windowOpen = false;
    uint32_t windowsOpened = 0;
    bool cursorShown = true;
    bool touchShown = false;
};

State& S() {
    static State state;
    return state;
}

// Applies, in order, every scripted event whose frame has been reached. scriptPos keeps each event
// from applying twice. With events at frames 0, 0 and 3, the first two apply as soon as the script
// is set on a fresh clock, and the third applies on the third Flip.
void ApplyScript() {
    State& s = S();
    const uint32_t presented = s.clock.PresentedFrames();
    while (s.scriptPos < s.script.size() && s.script[s.scriptPos].frame <= presented) {
        const headless::KeyEvent& e = s.script[s.scriptPos++];
        headless::SetKey(e.key, e.down);
    }
}

}  // namespace

namespace headless {

// Seeding the generator with 1 makes every run after a Reset draw the same random numbers.
void Reset() {
    State& s = S();
    s.clock.Reset();
    s.windowsOpened = 0;
    s.frameLimit = 0;
    s.idleWaits = 0;
    s.tickSleeps = 0;
    s.queue.Clear();
    s.script.clear();
    s.scriptPos = 0;
    s.keyBoard = KeyBoard{};
    s.frameHook = nullptr;
    s.idleHook = nullptr;
    s.keyLog = nullptr;
    s.touchShown = false;
    SeedRand(1);
    detail::AudioReset();
}

uint64_t Now() { return S().clock.Now(); }
void AdvanceTime(uint64_t units) { S().clock.AdvanceTo(S().clock.Now() + units); }
uint32_t PresentedFrames() { return S().clock.PresentedFrames(); }
uint32_t WindowsOpened() { return S().windowsOpened; }
uint32_t TickSleeps() { return S().tickSleeps; }

// The stable sort keeps the given order of events within one frame, so a press and release of the
// same key in that frame end with the key up. Events already due apply at once.
void SetKeyScript(std::vector<KeyEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    S().script = std::move(events);
    S().scriptPos = 0;
    ApplyScript();
}

// Only real changes are logged: pressing a key that is already down adds nothing to the log.
void SetKey(uint8_t key, bool down) {
    State& s = S();
    const bool was = s.keyBoard.SetKey(key, down);
    if (s.keyLog != nullptr && was != down) {
        s.keyLog->push_back({s.clock.PresentedFrames(), key, down});
    }
}

void SetPad(int slot, const PadState& pad) { S().keyBoard.SetPad(slot, pad); }
void UnplugPad(int slot) { S().keyBoard.UnplugPad(slot); }
void SetTouchControlsShown(bool shown) { S().touchShown = shown; }
void SetKeyLog(std::vector<KeyEvent>* log) { S().keyLog = log; }
void SetFrameHook(std::function<void(uint32_t)> hook) { S().frameHook = std::move(hook); }
void SetFrameLimit(uint32_t frames) { S().frameLimit = frames; }
void SetTickBase(uint32_t base) { S().clock.SetTickBase(base); }
void SetIdleHook(std::function<void(uint32_t)> hook) { S().idleHook = std::move(hook); }

const uint8_t* FrontPixels() { return S().pages.front != nullptr ? S().pages.front->pixels.data() : nullptr; }

// The result is always 320 x 200 x 3. It stays black without a page, and past the end of a smaller
// page. Each pixel's index is looked up in the palette last set with SetPalette.
void FrontRgb(std::vector<uint8_t>& rgb) {
    rgb.assign(320 * 200 * 3, 0);
    const Surface* f = S().pages.front;
    if (f == nullptr) return;
    const size_t n = std::min<size_t>(f->pixels.size(), 320 * 200);
    for (size_t i = 0; i < n; ++i) {
        const PaletteColour& c = S().palette[f->pixels[i]];
        rgb[i * 3] = c.red;
        rgb[i * 3 + 1] = c.green;
        rgb[i * 3 + 2] = c.blue;
    }
}

bool SaveFrontPng(const std::string& path) {
    std::vector<uint8_t> rgb;
    FrontRgb(rgb);
    return WritePng(path, 320, 200, rgb);
}

// Four bytes per entry, read straight from the stored palette.
const uint8_t* HardwarePalette() { return reinterpret_cast<const uint8_t*>(S().palette); }

}  // namespace headless

bool OpenWindow(const char*, const WindowOptions&) {
    S().windowOpen = true;
    ++S().windowsOpened;
    return true;
}

void CloseWindow() { S().windowOpen = false; }
const char* LastError() { return ""; }

bool PeekMessage(Message* out) {
    State& s = S();
    return s.queue.Take(out);
}

void PostMessage(uint32_t id, uint32_t wParam) { S().queue.Post(id, wParam); }

// Each empty round waits one virtual blank and then calls the idle hook. idleWaits only goes back
// to 0 on Reset, so the 100000-wait fallback counts waits across calls. With no hook, a single
// wait ends after at most 100000 rounds with MSG_DESTROY.
void WaitMessage() {
    State& s = S();
    while (s.queue.Empty()) {
        s.clock.WaitVBlank();
        ++s.idleWaits;
        if (s.idleHook) {
            s.idleHook(s.idleWaits);
        }
        if (s.queue.Empty() && s.idleWaits % 100000 == 0) s.queue.Post(MSG_DESTROY, 0);
    }
}

void RestoreWindow() {}
void MinimiseWindow() {}
void ShowCursor(bool show) { S().cursorShown = show; }

uint32_t GetTickCount() { return S().clock.TickCount(); }

// Only sleeps that actually had to wait are counted.
void SleepUntilTick(uint32_t tick) {
    if (S().clock.SleepUntilTick(tick)) ++S().tickSleeps;
}

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back) {
    return S().pages.Open(width, height, front, back);
}

void CloseDisplay() {
    S().pages.Close();
}

// Script events are applied after the frame count rises, so keys stamped with the new count are
// seen by the next ReadKeyboard. The limit is matched exactly, so with a limit of 3 only the third
// Flip posts MSG_DESTROY, and only once.
void Flip() {
    State& s = S();
    s.clock.WaitVBlank();
    s.pages.Turn();
    s.clock.FramePresented();
    const uint32_t presented = s.clock.PresentedFrames();
    ApplyScript();
    if (s.frameHook) s.frameHook(presented);
    if (s.frameLimit != 0 && presented == s.frameLimit) s.queue.Post(MSG_DESTROY, 0);
}

void WaitVBlank() { S().clock.WaitVBlank(); }

void SetPalette(int first, int count, const PaletteColour* entries) {
    StorePaletteEntries(S().palette, first, count, entries);
}

bool OpenKeyboard() { return true; }
// Pads show up here as key states, together with the keys.
void ReadKeyboard(uint8_t state[256]) { S().keyBoard.Read(state); }
void CloseKeyboard() {}
bool TouchControlsShown() { return S().touchShown; }

}  // namespace plat
