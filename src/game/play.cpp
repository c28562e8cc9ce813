// The play scene: one game tick per frame, pause, the quit prompt, the HUD and the level flow.
#include "game/play.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/banner.h"
#include "game/blocks.h"
#include "game/camera.h"
#include "game/enemies.h"
#include "game/hero.h"
#include "game/island.h"
#include "game/modern.h"
#include "game/particles.h"
#include "game/pickups.h"
#include "game/shots.h"
#include "game/state.h"
#include "input/keyboard.h"
#include "keep/keep.h"
#include "platform/platform.h"
#include "shell/scenes.h"
#include "video/derived.h"
#include "video/display.h"
#include "video/font.h"
#include "video/game_sprites.h"
#include "video/palette.h"

int32_t PlayState = PLAY_RUNNING;
uint32_t PlayStatus = 0;
int32_t TimeLeft = 0;
int32_t CompleteTimer = 0;
Sprite ScreenCopy;

namespace {

bool GameLost = false;  // time out with no spare life
float SavedFadeLevels[3] = {0.0f, 0.0f, 0.0f};  // the fade levels pause and the quit prompt dim

constexpr int32_t kHurryUpTicks = 2700;
constexpr int32_t kBannerTicks = 180;  // from "ISLAND COMPLETE" to the fade-out
constexpr int32_t kTicksPerTimeUnit = 180;

void BackToTitle() {
    NextScene = SCENE_TITLE;
    LoadModule(TuneTable[TUNE_TITLE]);
    StartModule();
}

// Pause and the quit prompt show a dimmed copy of the picture last displayed.
void FreezePicture() {
    PushTarget();
    SetTarget(ScreenCopy.surface);
    const Sprite shown = {FrontPage, SCREEN_WIDTH, SCREEN_HEIGHT, 0, nullptr, 0};
    DrawSprite(&shown, 0, 0);
    PopTarget();
    for (int c = 0; c < 3; ++c) {
        SavedFadeLevels[c] = PaletteFader.FadeLevel[c];
        PaletteFader.FadeLevel[c] = 0.5f;
    }
    ApplyPalette();
    PaletteFader.FadesEnabled = false;
}

void ThawPicture() {
    for (int c = 0; c < 3; ++c) PaletteFader.FadeLevel[c] = SavedFadeLevels[c];
    ApplyPalette();
    PaletteFader.FadesEnabled = true;
}

void EnterPause() { FreezePicture(); }

void LeavePause() { ThawPicture(); }

void EnterQuitPrompt() {
    FreezePicture();
    PlayStatus &= ~STATUS_QUIT;
}

void LeaveQuitPrompt() { ThawPicture(); }

// The island's course after the updates: its clock and its end, the game over, and the scene
// that follows.
void IslandCourse() {
    if (CheckLevelFlow()) {
        if (PlayStatus & STATUS_COMPLETE) {
            ++IslandIndex;
            NextScene = IslandIndex == ISLAND_COUNT ? SCENE_ENDING : SCENE_RESTART;
        } else if (GameLost) {
            BackToTitle();
        } else {
            NextScene = SCENE_RESTART;
        }
    }
    if (GameOverTimer != 0 && --GameOverTimer == 0) {
        StartFadeOut();
        PlayStatus |= STATUS_GAME_OVER;
    }
    if ((PlayStatus & STATUS_GAME_OVER) && !PaletteFader.FadeRunning) BackToTitle();
}

void CountTick() { ++FrameCounter; }

struct TickStep {
    void (*run)();
    uint8_t part;  // TickPart
};

// The playing tick in its order. The drawing follows every update, so the page shows the tick's
// outcome; the tick count goes up last, after the pictures that change with it.
constexpr TickStep kPlayingTick[] = {
    {ReadHeroControls, TICK_CONTROLS},
    {SteerBlocks, TICK_WORLD},
    {UpdateHeroes, TICK_WORLD},
    {UpdateEnemies, TICK_WORLD},
    {UpdateCamera, TICK_DRAWING},
    {UpdateBanner, TICK_EFFECT},
    {UpdateParticles, TICK_EFFECT},
    {UpdateShots, TICK_WORLD},
    {MoveBlocks, TICK_WORLD},
    {UpdateBackdropOffset, TICK_DRAWING},
    {IslandCourse, TICK_COURSE},
    {DrawBackdrop, TICK_DRAWING},
    {DrawModernWalls, TICK_DRAWING},
    {DrawWorld, TICK_DRAWING},
    {DrawBanner, TICK_DRAWING},
    {DrawModernMessages, TICK_DRAWING},
    {DrawHud, TICK_DRAWING},
    {CountTick, TICK_WORLD},
};

void PlayingTick() {
    ButtonHistory::Step(PlayStatus, STATUS_KEY_ESCAPE, {DIK_ESCAPE});
    ButtonHistory::Step(PlayStatus, STATUS_KEY_P, {DIK_P});
    ButtonHistory::Step(PlayStatus, STATUS_KEY_Y, {DIK_Y});
    ButtonHistory::Step(PlayStatus, STATUS_KEY_N, {DIK_N});
    if (ButtonHistory::Pressed(PlayStatus, STATUS_KEY_P)) {
        PlayState = PLAY_PAUSED;
        EnterPause();
    } else if (ButtonHistory::Pressed(PlayStatus, STATUS_KEY_ESCAPE)) {
        PlayState = PLAY_QUIT_PROMPT;
        EnterQuitPrompt();
    }

    RunPlayingTick(TICK_WHOLE);
}

void PausedTick() {
    ButtonHistory::Step(PlayStatus, STATUS_KEY_P, {DIK_P});
    if (ButtonHistory::Pressed(PlayStatus, STATUS_KEY_P)) {
        PlayState = PLAY_RUNNING;
        LeavePause();
    }
    DrawSprite(&ScreenCopy, 0, 0);
    DrawText(&FontNormal, "PAUSED", 160, 92, 1);
}

void QuitPromptTick() {
    ButtonHistory::Step(PlayStatus, STATUS_KEY_Y, {DIK_Y});
    ButtonHistory::Step(PlayStatus, STATUS_KEY_N, {DIK_N});
    ButtonHistory::Step(PlayStatus, STATUS_KEY_ESCAPE, {DIK_ESCAPE});
    if (PlayStatus & STATUS_QUIT) {
        if (!PaletteFader.FadeRunning) {
            PaletteFader.FadesEnabled = true;
            BackToTitle();
        }
    } else if (ButtonHistory::Pressed(PlayStatus, STATUS_KEY_N) ||
               ButtonHistory::Pressed(PlayStatus, STATUS_KEY_ESCAPE)) {
        PlayState = PLAY_RUNNING;
        LeaveQuitPrompt();
    } else if (ButtonHistory::Pressed(PlayStatus, STATUS_KEY_Y)) {
        PlayStatus |= STATUS_QUIT;
        StartFadeOut();
        PaletteFader.FadesEnabled = true;
    }
    DrawSprite(&ScreenCopy, 0, 0);
    DrawText(&FontNormal, "QUIT?", 160, 86, 1);
    // The touch controls answer as a pad does: JUMP is yes, BACK no.
    DrawText(&FontNormal, plat::TouchControlsShown() ? "JUMP: YES  BACK: NO" : "(Y/N)", 160, 102, 1);
}

}  // namespace

void PlayScene() {
    if (SceneFirstFrame) {
        IslandStarting();
        StartIsland();
    } else if (SceneRunning) {
        ModernPlayKeys();
        IslandKeys();
        switch (PlayState) {
            case PLAY_RUNNING: PlayingTick(); break;
            case PLAY_PAUSED: PausedTick(); break;
            default: QuitPromptTick(); break;
        }
        if (NextScene != SCENE_PLAY) NextScene = IslandOver(NextScene);
    } else {
        FreeBlocks();
    }
}

void StartPlayScene() { CreateSprite(&ScreenCopy, SCREEN_WIDTH, SCREEN_HEIGHT, 0); }

void StopPlayScene() { DestroySprite(&ScreenCopy); }

namespace {

// The table unrolled at compile time into direct calls: the route finder runs millions of ticks.
template <size_t... I>
void RunSteps(uint8_t parts, std::index_sequence<I...>) {
    ((kPlayingTick[I].part & parts ? kPlayingTick[I].run() : void()), ...);
}

}  // namespace

void RunPlayingTick(uint8_t parts) { RunSteps(parts, std::make_index_sequence<std::size(kPlayingTick)>()); }

void DrawWorld() {
    DrawGold();  // before the map, so tiles cover pick-ups
    DrawMap();
    DrawBlocks();
    DrawParticles();
    DrawEnemies();
    DrawShots();
    DrawHeroes();
}

bool CheckLevelFlow() {
    GameLost = false;
    bool busy;
    if (PlayStatus & STATUS_TIME_UP) {
        if (!PaletteFader.FadeRunning) {
            PlaySound(&SfxOno, 0);
            if (LivesLeft == 0) GameLost = true;
            else --LivesLeft;
            return true;
        }
        busy = true;
    } else if (TimeLeft != 0) {
        --TimeLeft;
        ModernTimeTick();
        if (TimeLeft == kHurryUpTicks) ShowBanner("!!!HURRY UP!!!");
        if (TimeLeft == 0) {
            StartFadeOut();
            PlayStatus |= STATUS_TIME_UP;
            busy = true;
        } else {
            busy = PaletteFader.FadeRunning;
        }
    } else {
        busy = PaletteFader.FadeRunning;
    }
    // busy was read from the fader's flag, or set just as a fade-out set the flag too, so this write
    // changes nothing: the flag stays the fader's, cleared by StepFades when the fade ends.
    PaletteFader.FadeRunning = busy;

    if (!(PlayStatus & STATUS_COMPLETE)) {
        if (CompleteTimer != 0) {
            if (--CompleteTimer == 0) {
                StartFadeOut();
                PlayStatus |= STATUS_COMPLETE;
            }
        } else if (GoldCollected == GoldTotal) {
            ShowBanner("ISLAND COMPLETE");
            CompleteTimer = kBannerTicks;
        }
        return false;
    }
    return !busy;
}

void DrawHud() {
    char text[48];
    FillRect(0, 184, SCREEN_WIDTH, 16, 0);
    std::snprintf(text, sizeof text, "X%d ", static_cast<int>(LivesLeft));
    DrawText(&FontNormal, text, 17, 185, 0);
    DrawSprite(&SheetSprites[GameSprite::Hero], 0, 184);
    if (!DrawModernTime()) {
        std::snprintf(text, sizeof text, "TIME LEFT:%d ", static_cast<int>(TimeLeft / kTicksPerTimeUnit));
        DrawText(&FontNormal, text, SCREEN_WIDTH, 185, 2);
    }
    DrawSprite(&CoinSpin[(FrameCounter / 2) % 16], 100, 183);
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(GoldCollected), static_cast<int>(GoldTotal));
    DrawText(&FontNormal, text, 120, 185, 0);
    DrawSprite(&SheetSprites[GameSprite::AmmoIcon], 48, 188);
    std::snprintf(text, sizeof text, "X%d ", static_cast<int>(ShotsLeft));
    DrawText(&FontNormal, text, 60, 185, 0);
}
