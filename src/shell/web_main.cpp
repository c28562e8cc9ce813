// Program entry in the browser: the page script starts the game and calls it once a frame.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "game/island.h"
#include "keep/keep.h"
#include "platform/platform.h"
#include "platform/web/web_host.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace {

int Status = 0;
bool Running = false;
bool Keeping = true;
std::vector<char> RunRoom;  // a run file the page hands over
std::string Answer;         // the last text handed back to the page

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
// Before zem_start: 1 asks a first start how to play (the page outside its test mode).
EMSCRIPTEN_KEEPALIVE void zem_ask_play_style(int on) { AskPlayStyle = on != 0; }
// The page is going away or out of sight: keep the settings now, as the desktop does when its
// window closes, since no frame may run again to leave the screen that changed them.
EMSCRIPTEN_KEEPALIVE void zem_keep_now() {
    if (Running) KeepSettings();
}
// Room for the `size` bytes of a run file the page is about to hand to zem_replay; null when it is
// larger than any kept file may be, so a huge file is refused before it is read.
EMSCRIPTEN_KEEPALIVE char* zem_run_room(double size) {
    if (!(size >= 0) || size > static_cast<double>(plat::kKeptFileLargest)) return nullptr;
    RunRoom.assign(static_cast<size_t>(size) + 1, 0);
    return RunRoom.data();
}
// Plays the run file in the room (its first `size` bytes) as `zemsloot --replay` does: the game
// starts afresh with the run, and goes to the title when the run ends or Escape stops it. Returns
// why the run is refused, in the desktop's words (empty when it plays); a refused run changes
// nothing.
EMSCRIPTEN_KEEPALIVE const char* zem_replay(int size) {
    if (size < 0 || static_cast<size_t>(size) >= RunRoom.size()) {
        Answer = "cannot be read";
        return Answer.c_str();
    }
    Answer = ArmReplay(std::string(RunRoom.data(), static_cast<size_t>(size)), SCENE_TITLE);
    RunRoom = std::vector<char>();  // its memory goes back too
    if (!Answer.empty()) return Answer.c_str();
    if (Running) {
        EndReplay();  // a replay being watched: the player's own choices are the ones kept
        Running = false;
        ZemFinish();
    }
    KeepingOn = Keeping;
    plat::SeedRand(1);  // as at program start: what start-up draws from it comes out the same
    Running = ZemStart(plat::WindowOptions{}, Status);
    if (!Running) {
        CancelReplay();
        Answer = "the game could not start again";
    }
    return Answer.c_str();
}
// The name island 1, 2, ... keeps its best run under (empty past the last island), and that run
// (empty when there is none).
EMSCRIPTEN_KEEPALIVE const char* zem_best_run_name(int island) {
    Answer = island >= 1 && island <= ISLAND_COUNT ? BestRunFileName(island) : std::string();
    return Answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* zem_best_run(int island) {
    Answer.clear();
    if (!KeepingOn || island < 1 || island > ISLAND_COUNT) return Answer.c_str();
    std::string problem;
    if (plat::ReadKeptFile(plat::KEPT_DATA, BestRunFileName(island).c_str(), &Answer, &problem) != plat::KEPT_READ) {
        Answer.clear();
    }
    return Answer.c_str();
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
