// Scene machine: which scene runs in which role, the per-frame service and frame pacing.
#include "shell/scenes.h"

#include "audio/modplayer.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/scene_table.h"
#include "shell/app.h"
#include "video/display.h"
#include "video/palette.h"

bool SceneFirstFrame = false;
bool SceneRunning = false;
bool SceneSwitchPending = true;
uint32_t LastFrameTick = 0;

// Returns which scene this frame serves, in one of three modes. Take CurrentScene TITLE, NextScene
// PLAY and no switch pending. Frame 1 runs TITLE's leave and sets pending, frame 2 runs PLAY's
// enter, and frame 3 onward runs PLAY's frame. StartShell starts with the switch already pending,
// so the first scene enters without a leave. SCENE_RESTART keeps the current scene and enters it
// again, with NextScene set back to it.
static int32_t SelectScene() {
    if (NextScene == CurrentScene) {
        SceneRunning = true;
        SceneFirstFrame = false;
        SceneSwitchPending = false;
        return CurrentScene;
    }
    if (!SceneSwitchPending) {
        SceneFirstFrame = false;
        SceneRunning = false;
        SceneSwitchPending = true;
        return CurrentScene;
    }
    SceneFirstFrame = true;
    SceneRunning = false;
    SceneSwitchPending = false;
    if (NextScene == SCENE_RESTART) {
        NextScene = CurrentScene;
    } else {
        CurrentScene = NextScene;
    }
    return CurrentScene;
}

// Only reached on running frames, so enter and leave frames neither read the keyboard nor refill
// the music.
static void ServiceAudio() {
    PollKeyboard();
    RefillMusic();
}

static void EndFrame() {
    int extraBlanks = 0;
    // The natural-rate settings add one to three extra vertical-blank waits before presenting.
    // FRAME_RATE_3_NATURAL, for example, adds two.
    if (FrameRateSetting == FRAME_RATE_2_NATURAL) extraBlanks = 1;
    if (FrameRateSetting == FRAME_RATE_3_NATURAL) extraBlanks = 2;
    if (FrameRateSetting == FRAME_RATE_4_NATURAL) extraBlanks = 3;
    for (int i = 0; i < extraBlanks; ++i) WaitVBlank();
    StepFades();
    Present();
    // Settings from 1 to FRAME_RATE_HIGHEST_HZ are treated as frames per second. For 60 the period
    // is 1000 / 60 = 16 ms, and a frame finished early sleeps until LastFrameTick + 16.
    if (FrameRateSetting >= 1 && FrameRateSetting <= FRAME_RATE_HIGHEST_HZ) {
        const uint32_t period = 1000u / static_cast<uint32_t>(FrameRateSetting);
        // The measured time includes the whole frame; unsigned difference survives the wrap.
        // One sleep until the frame is due, not a wake-up every millisecond.
        if (plat::GetTickCount() - LastFrameTick < period) plat::SleepUntilTick(LastFrameTick + period);
        LastFrameTick = plat::GetTickCount();
    }
}

void RunFrame() {
    const int32_t s = SelectScene();
    if (SceneRunning) ServiceAudio();
    // SCENE_QUIT lies outside the table. Reaching it clears KeepRunning, which makes ZemPass post
    // the window's destruction.
    if (s >= 0 && s < SCENE_COUNT) {
        const Scene& scene = SceneTable[s];
        // A null hook is skipped. The frame still counts towards the switch, because SelectScene
        // has already changed state.
        void (*const call)() = SceneFirstFrame ? scene.enter : SceneRunning ? scene.frame : scene.leave;
        if (call != nullptr) call();
    } else if (s == SCENE_QUIT) {
        KeepRunning = false;
    }
    if (SceneRunning) EndFrame();
}
