// Entry function, message loop, window procedure, start-up and shut-down.
#include "shell/app.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/island.h"
#include "game/level.h"
#include "game/play.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "platform/datasource.h"
#include "game/options.h"
#include "shell/data_check.h"
#include "shell/scenes.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/imagefiles.h"

bool AppActive = false;
bool ShellStarted = false;
bool KeepRunning = false;

uint32_t WindowProc(uint32_t message, uint32_t wParam) {
    switch (message) {
        case plat::MSG_DESTROY:
            plat::PostMessage(plat::MSG_QUIT, 0);
            plat::MinimiseWindow();
            return 0;
        case plat::MSG_PAINT:
            return 0;
        case plat::MSG_ACTIVATEAPP:
            if (ShellStarted) {
                if (wParam == 1) {
                    plat::RestoreWindow();
                    AppActive = true;
                } else {
                    AppActive = false;
                }
            }
            return 0;
        default:
            return 0;
    }
}

namespace {

// The shell's own part: the cursor hidden over the window, the tick-paced frames from now.
void StartShellPacing() {
    plat::ShowCursor(false);
    LastFrameTick = 0;
}

void ApplyEveryOption() { ApplyOptions(-1); }

struct StartStep {
    void (*start)();  // nullptr: nothing to do on the way up
    void (*stop)();   // nullptr: nothing to release, or released by a step above
};

// Each module's start-up beside the stop that undoes it. StartUp runs the starts from the top,
// ShutDown the stops of the steps started from the bottom, so everything is released before what
// it was made with.
const StartStep kStartSteps[] = {
    {StartShellPacing, nullptr},
    {StartInput, ShutdownInput},
    {InitSound, ShutdownSound},
    {StartGraphics, ShutdownGraphics},
    {LoadGameImages, nullptr},  // the sheets belong to the graphics
    {StartPlayScene, StopPlayScene},
    {ConnectKeeping, nullptr},  // the play scene's hooks into the kept runs and replays
    {StartSoundEffects, StopSoundEffects},
    {StartMusic, StopMusic},
    {SetOptionDefaults, nullptr},
    {BuildSpinSprites, FreeSpinSprites},
    {BuildTileTables, FreeLevelMap},
    {nullptr, FreeBlocks},  // a window closed during play ends it without the play scene's leave call
    {LoadFonts, FreeFonts},
    {LoadKept, nullptr},
    {ApplyEveryOption, nullptr},
    {BuildMirroredSprites, FreeMirroredSprites},
    {BuildColourTables, nullptr},
    {CreateBackdrop, DestroyBackdrop},
    {nullptr, KeepSettings},  // a window closed on the options screen keeps what was changed there
};

size_t stepsStarted = 0;

}  // namespace

void StartUp() {
    for (stepsStarted = 0; stepsStarted < std::size(kStartSteps); ++stepsStarted) {
        const StartStep& step = kStartSteps[stepsStarted];
        if (step.start != nullptr) step.start();
    }
    NextScene = SCENE_INTRO;
    if (ReplayArmed()) NextScene = SCENE_PLAY;  // zemsloot --replay: the run, then the end
}

void ShutDown() {
    while (stepsStarted > 0) {
        const StartStep& step = kStartSteps[--stepsStarted];
        if (step.stop != nullptr) step.stop();
    }
}

void StartShell() {
    AppActive = true;
    SceneFirstFrame = false;
    SceneRunning = false;
    CurrentScene = SCENE_QUIT;  // before the first scene
    SceneSwitchPending = true;
    KeepRunning = true;
    StartUp();
    ForgetStartUpFiles();
    ShellStarted = true;
}

bool ZemStart(const plat::WindowOptions& window, int& status) {
    status = 1;
    // Every file is checked before the window opens: nothing found later can end the game.
    if (ReportMissingDataFiles() > 0 || ReportDamagedDataFiles() > 0) return false;
    if (!plat::OpenWindow("Zem's Loot", window)) {
        std::fprintf(stderr, "Zem's Loot cannot start: no display (%s)\n", plat::LastError());
        return false;
    }
    StartShell();
    status = 0;
    return true;
}

bool ZemPass(int& status) {
    plat::Message msg;
    if (plat::PeekMessage(&msg)) {
        if (msg.id == plat::MSG_QUIT) {
            status = static_cast<int>(msg.wParam);
            return false;
        }
        WindowProc(msg.id, msg.wParam);
    }
    if (!AppActive) {
        plat::WaitMessage();
        return true;
    }
    if (!KeepRunning) return true;
    RunFrame();
    if (!KeepRunning) {
        ShellStarted = false;
        plat::PostMessage(plat::MSG_DESTROY, 0);
    }
    return true;
}

void ZemFinish() {
    ShutDown();
    ForgetKeptFiles();
    plat::CloseWindow();
}

int ZemMain(const plat::WindowOptions& window) {
    int status = 0;
    if (!ZemStart(window, status)) return status;
    while (ZemPass(status)) {
    }
    ZemFinish();
    return status;
}
