// Shared game state: counters, camera position, control swap and the tune table.
#pragma once

#include <cstdint>

extern int32_t IslandIndex;
extern int32_t LivesLeft;
extern int32_t ShotsLeft;
extern int32_t GoldCollected;
extern int32_t GoldTotal;
extern int32_t GameOverTimer;
extern int32_t FrameCounter;
extern int32_t CameraX;
extern int32_t CameraY;
extern int32_t InvertCtrlAlt;
extern const char* const TuneTable[8];  // module files: the five islands', then those below

// The front end's entries of TuneTable, after the five islands' tunes.
constexpr int TUNE_ENDING = 5;
constexpr int TUNE_INTRO = 6;
constexpr int TUNE_TITLE = 7;  // when the game or the ending returns to the title
