// Headless backend: virtual clock, in-memory pages, scripted keys and a message queue.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/headless/headless_internal.h"
#include "platform/page_convert.h"
#include "platform/platform.h"
#include "platform/surface_impl.h"

namespace {

struct State {
    uint64_t now = 0;
    uint32_t tickBase = 0;
    uint32_t presented = 0;
    uint32_t frameLimit = 0;
    uint32_t idleWaits = 0;
    uint32_t tickSleeps = 0;
    std::deque<plat::Message> queue;
    std::vector<headless::KeyEvent> script;
    size_t scriptPos = 0;
    uint8_t keys[256] = {};
    plat::KeyLatch latch;  // keys and pad controls pressed since the last ReadKeyboard
    plat::PadState pads[headless::kPadSlots] = {};  // an empty slot holds nothing
    std::function<void(uint32_t)> frameHook;
    std::function<void(uint32_t)> idleHook;
    std::vector<headless::KeyEvent>* keyLog = nullptr;
    plat::Surface* front = nullptr;
    plat::Surface* back = nullptr;
    plat::PaletteColour palette[256] = {};
    bool windowOpen = false;
    uint32_t windowsOpened = 0;
    bool cursorShown = true;
};

State& S() {
    static State state;
    return state;
}

void ApplyScript() {
    State& s = S();
    while (s.scriptPos < s.script.size() && s.script[s.scriptPos].frame <= s.presented) {
        const headless::KeyEvent& e = s.script[s.scriptPos++];
        headless::SetKey(e.key, e.down);
    }
}

void AdvanceTo(uint64_t when) {
    State& s = S();
    if (when <= s.now) return;
    const uint64_t from = s.now;
    s.now = when;
    headless::detail::AudioAdvance(from, when);
}

uint64_t NextVBlank() { return (S().now / headless::kUnitsPerVBlank + 1) * headless::kUnitsPerVBlank; }

}  // namespace

namespace headless {

void Reset() {
    State& s = S();
    plat::Surface* front = s.front;
    plat::Surface* back = s.back;
    s.now = 0;
    s.tickBase = 0;
    s.presented = 0;
    s.windowsOpened = 0;
    s.frameLimit = 0;
    s.idleWaits = 0;
    s.tickSleeps = 0;
    s.queue.clear();
    s.script.clear();
    s.scriptPos = 0;
    std::memset(s.keys, 0, sizeof(s.keys));
    s.latch.Clear();
    for (int i = 0; i < kPadSlots; ++i) UnplugPad(i);
    s.frameHook = nullptr;
    s.idleHook = nullptr;
    s.keyLog = nullptr;
    s.front = front;
    s.back = back;
    plat::SeedRand(1);
    detail::AudioReset();
}

uint64_t Now() { return S().now; }
void AdvanceTime(uint64_t units) { AdvanceTo(S().now + units); }
uint32_t PresentedFrames() { return S().presented; }
uint32_t WindowsOpened() { return S().windowsOpened; }
uint32_t TickSleeps() { return S().tickSleeps; }

void SetKeyScript(std::vector<KeyEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    S().script = std::move(events);
    S().scriptPos = 0;
    ApplyScript();
}

void SetKey(uint8_t key, bool down) {
    State& s = S();
    if (s.keyLog != nullptr && (s.keys[key] != 0) != down) s.keyLog->push_back({s.presented, key, down});
    if (down && s.keys[key] == 0) s.latch.Press(key);
    s.keys[key] = down ? 0x80 : 0;
}

void SetPad(int slot, const plat::PadState& pad) {
    if (slot < 0 || slot >= kPadSlots) return;
    State& s = S();
    s.latch.PressPad(s.pads[slot], pad);
    s.pads[slot] = pad;
}

void UnplugPad(int slot) {
    if (slot >= 0 && slot < kPadSlots) S().pads[slot] = plat::PadState{};
}
void SetKeyLog(std::vector<KeyEvent>* log) { S().keyLog = log; }
void SetFrameHook(std::function<void(uint32_t)> hook) { S().frameHook = std::move(hook); }
void SetFrameLimit(uint32_t frames) { S().frameLimit = frames; }
void SetTickBase(uint32_t base) { S().tickBase = base; }
void SetIdleHook(std::function<void(uint32_t)> hook) { S().idleHook = std::move(hook); }

const uint8_t* FrontPixels() { return S().front != nullptr ? S().front->pixels.data() : nullptr; }

void FrontRgb(std::vector<uint8_t>& rgb) {
    rgb.assign(320 * 200 * 3, 0);
    const plat::Surface* f = S().front;
    if (f == nullptr) return;
    const size_t n = std::min<size_t>(f->pixels.size(), 320 * 200);
    for (size_t i = 0; i < n; ++i) {
        const plat::PaletteColour& c = S().palette[f->pixels[i]];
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

const uint8_t* HardwarePalette() { return reinterpret_cast<const uint8_t*>(S().palette); }

}  // namespace headless

namespace plat {

bool OpenWindow(const char*, const WindowOptions&) {
    S().windowOpen = true;
    ++S().windowsOpened;
    return true;
}

void CloseWindow() { S().windowOpen = false; }
const char* LastError() { return ""; }

bool PeekMessage(Message* out) {
    State& s = S();
    if (s.queue.empty()) return false;
    *out = s.queue.front();
    s.queue.pop_front();
    return true;
}

void PostMessage(uint32_t id, uint32_t wParam) { S().queue.push_back(Message{id, wParam}); }

void WaitMessage() {
    State& s = S();
    while (s.queue.empty()) {
        AdvanceTo(NextVBlank());
        ++s.idleWaits;
        if (s.idleHook) {
            s.idleHook(s.idleWaits);
        }
        if (s.queue.empty() && s.idleWaits % 100000 == 0) s.queue.push_back({MSG_DESTROY, 0});
    }
}

void RestoreWindow() {}
void MinimiseWindow() {}
void ShowCursor(bool show) { S().cursorShown = show; }

uint32_t GetTickCount() {
    return S().tickBase + static_cast<uint32_t>(S().now / (headless::kUnitsPerSecond / 1000));
}

void SleepUntilTick(uint32_t tick) {
    const int32_t left = static_cast<int32_t>(tick - GetTickCount());
    if (left <= 0) return;
    ++S().tickSleeps;
    AdvanceTo(S().now + static_cast<uint64_t>(left) * (headless::kUnitsPerSecond / 1000));
}

bool OpenDisplay(int32_t width, int32_t height, Surface** front, Surface** back) {
    State& s = S();
    ReleaseSurface(s.front);
    ReleaseSurface(s.back);
    s.front = CreateSurface(width, height);
    s.back = CreateSurface(width, height);
    *front = s.front;
    *back = s.back;
    return s.front != nullptr && s.back != nullptr;
}

void CloseDisplay() {
    State& s = S();
    ReleaseSurface(s.front);
    ReleaseSurface(s.back);
    s.front = nullptr;
    s.back = nullptr;
}

void Flip() {
    State& s = S();
    AdvanceTo(NextVBlank());
    if (s.front != nullptr && s.back != nullptr) std::swap(s.front->pixels, s.back->pixels);
    ++s.presented;
    ApplyScript();
    if (s.frameHook) s.frameHook(s.presented);
    if (s.frameLimit != 0 && s.presented == s.frameLimit) s.queue.push_back({MSG_DESTROY, 0});
}

void WaitVBlank() { AdvanceTo(NextVBlank()); }

void SetPalette(int first, int count, const PaletteColour* entries) {
    StorePaletteEntries(S().palette, first, count, entries);
}

bool OpenKeyboard() { return true; }
void ReadKeyboard(uint8_t state[256]) {
    State& s = S();
    std::memcpy(state, s.keys, 256);
    for (const PadState& pad : s.pads) AddPadKeys(pad, state);
    s.latch.Sample(state);
}
void CloseKeyboard() {}

}  // namespace plat
