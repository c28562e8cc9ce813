// Program entry in the browser: the page script starts the game and calls it once a frame.
#include <emscripten/emscripten.h>

#include "keep/keep.h"
#include "platform/web/web_host.h"
#include "shell/app.h"

namespace {

int Status = 0;
bool Running = false;
bool Keeping = true;

bool Pass() { return ZemPass(Status); }

int Finish(int result) {
    if ((result & plat::web::RESULT_ENDED) != 0 && Running) {
        Running = false;
        ZemFinish();
    }
    return result;
}

}  // namespace

extern "C" {

// The data lies in the current folder of the browser's file system. Returns 1 when the game runs.
EMSCRIPTEN_KEEPALIVE int zem_start() {
    if (Running) return 1;
    KeepingOn = Keeping;
    Running = ZemStart(plat::WindowOptions{}, Status);
    return Running ? 1 : 0;
}
// Before zem_start: 0 keeps nothing in the page's local storage (?nokeep, the golden tests).
EMSCRIPTEN_KEEPALIVE void zem_keep(int on) { Keeping = on != 0; }
// The page is going away or out of sight: keep the settings now, as the desktop does when its
// window closes, since no frame may run again to leave the screen that changed them.
EMSCRIPTEN_KEEPALIVE void zem_keep_now() {
    if (Running) KeepSettings();
}
// Runs the frames due by performance.now() = nowMs (real-time play).
EMSCRIPTEN_KEEPALIVE int zem_run(double nowMs) {
    return Running ? Finish(plat::web::RunDue(nowMs, Pass)) : plat::web::RESULT_ENDED;
}
// Runs exactly one more frame (tests on the game's own clock).
EMSCRIPTEN_KEEPALIVE int zem_step() {
    return Running ? Finish(plat::web::StepFrame(Pass)) : plat::web::RESULT_ENDED;
}

}  // extern "C"

int main() { return 0; }
