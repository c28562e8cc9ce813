// The play scene: one game tick per frame, pause, the quit prompt, the HUD and the level flow.
#pragma once

#include <cstdint>

#include "video/display.h"
#include "video/sprite.h"

// The HUD: the status bar in the screen's bottom rows, under the playing field.
constexpr int32_t HUD_TOP = 184;
constexpr int32_t HUD_HEIGHT = SCREEN_HEIGHT - HUD_TOP;
constexpr int32_t HUD_TEXT_TOP = HUD_TOP + 1;  // the top row of the HUD's texts

enum : int32_t { PLAY_RUNNING = 0, PLAY_PAUSED = 1, PLAY_QUIT_PROMPT = 2 };

// PlayStatus bits; the key pairs hold "now" at the bit and "last" one above.
enum : uint32_t {
    STATUS_GAME_OVER = 0x1,
    STATUS_COMPLETE = 0x2,
    STATUS_TIME_UP = 0x4,
    STATUS_QUIT = 0x8,
};
enum : int { STATUS_KEY_ESCAPE = 4, STATUS_KEY_P = 6, STATUS_KEY_Y = 8, STATUS_KEY_N = 10 };

extern int32_t PlayState;       // PLAY_RUNNING, PLAY_PAUSED or PLAY_QUIT_PROMPT
extern uint32_t PlayStatus;     // end-of-island bits, quit bit and key pairs
extern int32_t TimeLeft;        // island timer in ticks
extern int32_t CompleteTimer;   // ticks from "ISLAND COMPLETE" to the fade-out; 0 when idle
extern Sprite ScreenCopy;       // frozen copy of the shown picture (pause and quit prompts)

// What a step of the playing tick is for. The play scene runs the tick whole; the tests and the
// tools run the parts they need, in the same order.
enum TickPart : uint8_t {
    TICK_CONTROLS = 0x1,  // the keys read into the hero's controls
    TICK_WORLD = 0x2,     // the world's rules: all that decides where a run goes, with its sounds
    TICK_EFFECT = 0x4,    // what is only seen (the banner's letters, bursts); no rule reads it
    TICK_COURSE = 0x8,    // the island's clock and end, and the scene that follows
    TICK_DRAWING = 0x10,  // the view (camera, backdrop scroll) and the page
    TICK_WHOLE = 0x1F,
};

// What the play scene calls out to beyond the game (the keeping of runs and replays, src/keep),
// filled at start-up by whatever keeps them; an empty hook does nothing.
struct PlayHooks {
    void (*islandStarting)();             // the set-up call, before the island is built
    void (*islandKeys)();                 // each frame call, with KeyState just read
    int32_t (*islandOver)(int32_t next);  // a frame call asked for scene `next`: the scene to go to
};
extern PlayHooks PlayCallouts;

// The play scene's start-up and shut-down: the screen copy that pause and the quit prompt show.
void StartPlayScene();
void StopPlayScene();
// The play scene: the island set up, one playing tick (or pause, or the quit prompt) a frame,
// the moving blocks freed on leaving.
void PlayEnter();
void PlayFrame();
void PlayLeave();
// One playing tick: its steps of the given parts (TickPart bits), in the tick's order.
void RunPlayingTick(uint8_t parts);
bool CheckLevelFlow();
// Everything of the island between the backdrop and the banner, back to front, at the camera.
void DrawWorld();
void DrawHud();
