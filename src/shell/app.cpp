// Entry function, message loop, window procedure, start-up and shut-down.
#include "shell/app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/camera.h"
#include "game/island.h"
#include "game/level.h"
#include "game/play.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "game/options.h"
#include "shell/scenes.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/imagefiles.h"

bool AppActive = false;
bool ShellStarted = false;
bool KeepRunning = false;


const char* const DataFiles[] = {
    "gfx/ad.mpl",      "gfx/game.mpl",      "gfx/game.mss",     "gfx/ad.mss",
    "gfx/font1_8.bmp", "gfx/font2_8.bmp",   "gfx/p_8.bmp",      "sfx/climb.wav",
    "sfx/jump.wav",    "sfx/coin.wav",      "sfx/awww.wav",     "sfx/fire.wav",
    "sfx/drop.wav",    "sfx/ono.wav",       "sfx/mash1.wav",    "sfx/mash2.wav",
    "mods/islroad.mod", "mods/nb.mod",      "mods/realhelp.mod", "mods/backtrak.mod",
    "mods/aces.mod",
};
const int DataFileCount = static_cast<int>(sizeof(DataFiles) / sizeof(DataFiles[0]));

int ReportMissingDataFiles() {
    int missing = 0;
    const auto report = [&missing](const char* name) {
        if (plat::FileLength(name) >= 0) return;
        if (missing == 0) {
            std::error_code ec;
            const std::string folder = std::filesystem::current_path(ec).string();
            std::fprintf(stderr, "Zem's Loot cannot start: data files missing from %s:\n",
                         folder.c_str());
        }
        std::fprintf(stderr, "  %s\n", name);
        ++missing;
    };
    for (int i = 0; i < DataFileCount; ++i) report(DataFiles[i]);
    for (int i = 0; i < ISLAND_COUNT; ++i) report(LevelFileName(i));
    return missing;
}

int ReportDamagedLevelFiles() {
    int damaged = 0;
    for (int i = 0; i < ISLAND_COUNT; ++i) {
        const char* name = LevelFileName(i);
        const char* problem = LevelFileProblem(name);
        if (problem == nullptr) continue;
        std::fprintf(stderr, "Zem's Loot cannot start: %s %s\n", name, problem);
        ++damaged;
    }
    return damaged;
}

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
    ShellStarted = true;
}

bool ZemStart(const plat::WindowOptions& window, int& status) {
    status = 1;
    if (ReportMissingDataFiles() > 0 || ReportDamagedLevelFiles() > 0) return false;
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
