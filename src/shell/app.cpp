// Entry function, message loop, window procedure, start-up and shut-down.
#include "shell/app.h"

#include <cstdio>
#include <cstdlib>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/island.h"
#include "game/level.h"
#include "game/play.h"
#include "game/state.h"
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

void StartUp() {
    plat::ShowCursor(false);
    LastFrameTick = 0;
    StartInput();
    InitSound();
    StartGraphics();
    LoadGameImages();
    CreateSprite(&ScreenCopy, 320, 200, 0);
    StartSoundEffects();
    StartMusic();
    InvertCtrlAlt = 0;
    FrameRateSetting = FRAME_RATE_NATURAL;
    BuildSpinSprites();
    BuildTileTables();
    LoadFonts();
    LoadKept();
    ApplyOptions(-1);
    BuildMirroredSprites();
    BuildColourTables();
    CreateBackdrop();

    NextScene = SCENE_INTRO;
    if (ReplayArmed()) NextScene = SCENE_PLAY;  // zemsloot --replay: the run, then the end
}

void ShutDown() {
    KeepSettings();  // a window closed on the options screen keeps what was changed there
    DestroyBackdrop();
    FreeMirroredSprites();
    FreeFonts();
    FreeBlocks();  // a window closed during play ends it without the play scene's leave call
    FreeLevelMap();
    FreeSpinSprites();
    StopMusic();
    StopSoundEffects();
    DestroySprite(&ScreenCopy);
    ShutdownGraphics();
    ShutdownSound();
    ShutdownInput();
}

void StartShell() {
    AppActive = true;
    SceneFirstFrame = false;
    SceneRunning = false;
    CurrentScene = SCENE_NONE;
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
