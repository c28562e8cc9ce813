// Browser backend: the window's messages, the game's clock and the frame driver.
#include <algorithm>
#include <cmath>

#include "platform/message_queue.h"
#include "platform/platform.h"
#include "platform/web/web_host.h"
#include "platform/web/web_internal.h"

namespace plat {
namespace {

// How the game's clock keeps pace with real time.
struct Pace {
    bool waiting = false;      // the program asked for a message with none queued
    bool started = false;      // real time has been matched to the clock
    double originMs = 0;       // real time at which the clock stood at `originUnits`
    uint64_t originUnits = 0;
};

VirtualClock gClock;
Pace gPace;
MessageQueue gQueue;
bool gWindowOpen = false;
bool gClosed = false;  // one MSG_DESTROY however often the page says it is going

void Queue(uint32_t id, uint32_t wParam) {
    gQueue.Post(id, wParam);
    gPace.waiting = false;
}

}  // namespace

namespace webbackend {
VirtualClock& GameClock() { return gClock; }
}  // namespace webbackend

namespace web {

int StepFrame(PassFn pass) {
    const uint32_t before = gClock.PresentedFrames();
    // A pass handles at most one message and runs at most one frame; a queue of messages
    // takes a few passes, never many.
    for (int i = 0; i < 64; ++i) {
        if (!pass()) {
            return RESULT_ENDED | (gClock.PresentedFrames() != before ? RESULT_NEW_FRAME : 0);
        }
        if (gClock.PresentedFrames() != before) return RESULT_NEW_FRAME;
        if (gPace.waiting) break;
    }
    return RESULT_NONE;
}

int RunDue(double nowMs, PassFn pass) {
    if (!gPace.started) {
        gPace.started = true;
        gPace.originMs = nowMs;
        gPace.originUnits = gClock.Now();
    }
    const double elapsed = std::max(0.0, nowMs - gPace.originMs);
    const uint64_t target =
        gPace.originUnits + static_cast<uint64_t>(std::floor(elapsed * (kClockUnitsPerMs * 1.0)));
    int result = RESULT_NONE;
    int frames = 0;
    for (;;) {
        // Messages are handled at once, whether or not a frame is due.
        if (gClock.Now() >= target && gQueue.Empty()) break;
        if (frames == kMostFramesPerCallback) {
            // Too far behind (a stall, a slow machine): start counting again from now.
            gPace.originMs = nowMs;
            gPace.originUnits = gClock.Now();
            break;
        }
        const int r = StepFrame(pass);
        result |= r;
        if ((r & RESULT_ENDED) != 0) break;
        if ((r & RESULT_NEW_FRAME) != 0) {
            ++frames;
        } else if (gPace.waiting || gQueue.Empty()) {
            // Inactive: no frame until a message comes; the clock stands still meanwhile.
            gPace.originMs = nowMs;
            gPace.originUnits = gClock.Now();
            break;
        }
    }
    return result;
}

void ResyncClock() { gPace.started = false; }
uint32_t PresentedFrames() { return gClock.PresentedFrames(); }
uint64_t Now() { return gClock.Now(); }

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
    gQueue.Clear();
    return true;
}

void CloseWindow() {
    gWindowOpen = false;
    gQueue.Clear();
}

const char* LastError() { return ""; }

bool PeekMessage(Message* out) { return gQueue.Take(out); }

void PostMessage(uint32_t id, uint32_t wParam) { Queue(id, wParam); }

// The browser cannot block: the driver sees the wait and runs nothing more until a message
// arrives.
void WaitMessage() {
    if (gQueue.Empty()) gPace.waiting = true;
}

void RestoreWindow() {}
void MinimiseWindow() {}
void ShowCursor(bool) {}

uint32_t GetTickCount() { return gClock.TickCount(); }
void SleepUntilTick(uint32_t tick) { gClock.SleepUntilTick(tick); }
void WaitVBlank() { gClock.WaitVBlank(); }

}  // namespace plat
