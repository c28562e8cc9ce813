// Shared game state: counters, camera position, control swap and the tune table.
#pragma once

#include <cstdint>

extern int32_t IslandIndex;    // the island being played, 0 to 4; 5 once the last is won
extern int32_t LivesLeft;      // spare lives: 0 means the next loss ends the game
extern int32_t ShotsLeft;      // shots the hero may still fire on this island
extern int32_t GoldCollected;  // coins taken on this island
extern int32_t GoldTotal;      // coins the island spawned; taking them all completes it
extern int32_t GameOverTimer;  // ticks from "GAME OVER" to the fade-out; 0 when idle
extern int32_t FrameCounter;   // playing ticks since the island started (animation phases)
extern int32_t CameraX;        // world column shown at the screen's left edge
extern int32_t CameraY;        // world row shown at the screen's top edge
extern int32_t InvertCtrlAlt;  // non-zero: Alt jumps and Ctrl fires (the options' control swap)
extern const char* const TuneTable[8];  // module files: the five islands', then those below

// The front end's entries of TuneTable, after the five islands' tunes.
constexpr int TUNE_ENDING = 5;
constexpr int TUNE_INTRO = 6;
constexpr int TUNE_TITLE = 7;  // when the game or the ending returns to the title
