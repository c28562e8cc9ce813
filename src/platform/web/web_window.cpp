// Browser backend: the window's messages, the game's clock and the frame driver.
#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/platform.h"
#include "platform/web/web_host.h"
#include "platform/web/web_internal.h"

namespace plat {
namespace {

struct Clock {
    uint64_t now = 0;          // clock units since the start
    uint32_t presented = 0;    // frames presented
    bool waiting = false;      // the program asked for a message with none queued
    bool started = false;      // real time has been matched to the clock
    double originMs = 0;       // real time at which the clock stood at `originUnits`
    uint64_t originUnits = 0;
};

Clock gClock;
std::deque<Message> gQueue;
bool gWindowOpen = false;
bool gClosed = false;  // one MSG_DESTROY however often the page says it is going

uint64_t NextVBlank() {
    return (gClock.now / web::kUnitsPerVBlank + 1) * web::kUnitsPerVBlank;
}

void Queue(uint32_t id, uint32_t wParam) {
    gQueue.push_back(Message{id, wParam});
    gClock.waiting = false;
}

}  // namespace

namespace webbackend {

void AdvanceTo(uint64_t when) {
    if (when <= gClock.now) return;
    const uint64_t from = gClock.now;
    gClock.now = when;
    AudioAdvance(from, when);
}

void AdvanceToNextVBlank() { AdvanceTo(NextVBlank()); }
void FramePresented() { ++gClock.presented; }

}  // namespace webbackend

namespace web {

int StepFrame(PassFn pass) {
    const uint32_t before = gClock.presented;
    // A pass handles at most one message and runs at most one frame; a queue of messages
    // takes a few passes, never many.
    for (int i = 0; i < 64; ++i) {
        if (!pass()) return RESULT_ENDED | (gClock.presented != before ? RESULT_NEW_FRAME : 0);
        if (gClock.presented != before) return RESULT_NEW_FRAME;
        if (gClock.waiting) break;
    }
    return RESULT_NONE;
}

int RunDue(double nowMs, PassFn pass) {
    if (!gClock.started) {
        gClock.started = true;
        gClock.originMs = nowMs;
        gClock.originUnits = gClock.now;
    }
    const double elapsed = std::max(0.0, nowMs - gClock.originMs);
    const uint64_t target =
        gClock.originUnits + static_cast<uint64_t>(std::floor(elapsed * (kUnitsPerSecond / 1000.0)));
    int result = RESULT_NONE;
    int frames = 0;
    for (;;) {
        // Messages are handled at once, whether or not a frame is due.
        if (gClock.now >= target && gQueue.empty()) break;
        if (frames == kMostFramesPerCallback) {
            // Too far behind (a stall, a slow machine): start counting again from now.
            gClock.originMs = nowMs;
            gClock.originUnits = gClock.now;
            break;
        }
        const int r = StepFrame(pass);
        result |= r;
        if ((r & RESULT_ENDED) != 0) break;
        if ((r & RESULT_NEW_FRAME) != 0) {
            ++frames;
        } else if (gClock.waiting || gQueue.empty()) {
            // Inactive: no frame until a message comes; the clock stands still meanwhile.
            gClock.originMs = nowMs;
            gClock.originUnits = gClock.now;
            break;
        }
    }
    return result;
}

void ResyncClock() { gClock.started = false; }
uint32_t PresentedFrames() { return gClock.presented; }
uint64_t Now() { return gClock.now; }

void SetActive(bool active) {
    if (!gWindowOpen) return;
    Queue(MSG_ACTIVATEAPP, active ? 1u : 0u);
    if (active) Queue(MSG_PAINT, 0);
    ResyncClock();
}

void Close() {
    if (!gWindowOpen || gClosed) return;
    gClosed = true;
    Queue(MSG_DESTROY, 0);
}

}  // namespace web

bool OpenWindow(const char*, const WindowOptions&) {
    gWindowOpen = true;
    gClosed = false;
    gQueue.clear();
    return true;
}

void CloseWindow() {
    gWindowOpen = false;
    gQueue.clear();
}

const char* LastError() { return ""; }

bool PeekMessage(Message* out) {
    if (gQueue.empty()) return false;
    if (out != nullptr) *out = gQueue.front();
    gQueue.pop_front();
    return true;
}

void PostMessage(uint32_t id, uint32_t wParam) { Queue(id, wParam); }

// The browser cannot block: the driver sees the wait and runs nothing more until a message
// arrives.
void WaitMessage() {
    if (gQueue.empty()) gClock.waiting = true;
}

void RestoreWindow() {}
void MinimiseWindow() {}
void ShowCursor(bool) {}

uint32_t GetTickCount() {
    return static_cast<uint32_t>(gClock.now / (web::kUnitsPerSecond / 1000));
}

void SleepUntilTick(uint32_t tick) {
    const int32_t left = static_cast<int32_t>(tick - GetTickCount());
    if (left <= 0) return;
    webbackend::AdvanceTo(gClock.now + static_cast<uint64_t>(left) * (web::kUnitsPerSecond / 1000));
}

void WaitVBlank() { webbackend::AdvanceToNextVBlank(); }

}  // namespace plat
